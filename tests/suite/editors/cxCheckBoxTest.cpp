#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "tests/platform/ui/TestForms.h"

namespace {

TEST(CheckBoxProperties, ValuesMapToStatesAndOnlyExactValuesAreValid) {
  auto P = TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  auto* C = static_cast<TcxCheckBoxProperties*>(P.get());
  struct Case {
    Variant Value;
    TcxCheckBoxState State;
    bool Valid;
  } Cases[] = {{Null(), cbsGrayed, true},
               {Variant(false), cbsUnchecked, true},
               {Variant(true), cbsChecked, true},
               {Variant(1), cbsGrayed, false},  // its text differs from the text of true
               {Variant("True"), cbsChecked, false},
               {Variant("x"), cbsGrayed, false}};
  for (Case& K : Cases) {
    EXPECT_EQ(C->StateOf(K.Value), K.State) << VarToStrDef(K.Value, "null");
    Variant V = K.Value;
    EXPECT_EQ(C->IsEditValueValid(V, false), K.Valid) << VarToStrDef(K.Value, "null");
  }
  EXPECT_EQ(C->GetDisplayText(Variant(true)), "True");
  EXPECT_EQ(C->GetDisplayText(Variant(false)), "False");
  EXPECT_EQ(C->GetDisplayText(Null()), "");
  EXPECT_EQ(C->GetSupportedOperations(), 149);
}

TEST(CheckBoxProperties, ValueSettersRefuseNullAndDuplicates) {
  auto P = TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  auto* C = static_cast<TcxCheckBoxProperties*>(P.get());
  C->SetValueChecked(Null());
  EXPECT_EQ(C->ValueChecked(), Variant(true));
  C->SetValueChecked(Variant(false));  // equals ValueUnchecked exactly
  EXPECT_EQ(C->ValueChecked(), Variant(true));
  C->SetValueChecked(Variant("Y"));
  C->SetValueUnchecked(Variant("N"));
  C->SetValueGrayed(Variant("?"));
  EXPECT_EQ(C->StateOf(Variant("Y")), cbsChecked);
  EXPECT_EQ(C->StateOf(Variant("N")), cbsUnchecked);
  EXPECT_TRUE(C->IsValueCheckedStored());
  EXPECT_TRUE(C->IsValueGrayedStored());
  EXPECT_FALSE(C->IsDisplayGrayedStored());
  C->SetDisplayGrayed("unknown");
  EXPECT_TRUE(C->IsDisplayGrayedStored());
  EXPECT_FALSE(C->IsDisplayCheckedStored());
  // A copy takes the values even where they swap places.
  auto Q = TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  auto* D = static_cast<TcxCheckBoxProperties*>(Q.get());
  D->SetValueChecked(Variant("N"));
  D->SetValueUnchecked(Variant("Y"));
  C->Assign(D);
  EXPECT_EQ(C->ValueChecked(), Variant("N"));
  EXPECT_EQ(C->ValueUnchecked(), Variant("Y"));
  EXPECT_TRUE(C->ValueGrayed().IsNull());
}

class CheckBoxTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxCheckBox* Box = nullptr;
  TEdit* Next = nullptr;
  std::vector<TcxCheckBoxState> Changes;
  int Clicks = 0;

  void SetUp() override {
    Box = new TcxCheckBox(Form.get());
    Box->AfterConstruction();
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 150, 21);
    Box->Properties()->SetCaption("&Insured");
    Box->Properties()->OnChange = [this](TObject*) { Changes.push_back(Box->State()); };
    Box->OnClick = [this](TObject*) { ++Clicks; };
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    H.RunUntilIdle();
    Next->SetFocus();
    H.RunUntilIdle();
  }
  TPoint Check() {
    const TRect R = Box->CheckViewInfo()->CheckRect;
    return Box->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
};

TEST_F(CheckBoxTest, ANewBoxIsUncheckedAndClicksToggleIt) {
  EXPECT_EQ(Box->State(), cbsUnchecked);
  EXPECT_EQ(Box->EditValue(), Variant(false));
  H.Click(Check());
  H.RunUntilIdle();
  EXPECT_EQ(Box->State(), cbsChecked);
  EXPECT_EQ(Box->EditValue(), Variant(true));
  EXPECT_EQ(Changes, (std::vector<TcxCheckBoxState>{cbsChecked}));
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Box->Focused());
  H.Click(Check());
  H.RunUntilIdle();
  EXPECT_EQ(Box->State(), cbsUnchecked);
}

TEST_F(CheckBoxTest, AllowGrayedCyclesThroughThreeStates) {
  Box->Properties()->SetAllowGrayed(true);
  std::vector<TcxCheckBoxState> Seen;
  for (int I = 0; I < 3; ++I) {
    H.Click(Check());
    H.RunUntilIdle();
    Seen.push_back(Box->State());
  }
  EXPECT_EQ(Seen, (std::vector<TcxCheckBoxState>{cbsGrayed, cbsChecked, cbsUnchecked}));
  EXPECT_TRUE(Box->EditValue().IsNull() == false);
}

TEST_F(CheckBoxTest, LeavingTheCheckWithTheButtonHeldDoesNotToggle) {
  H.Press(Check());
  H.RunUntilIdle();
  EXPECT_EQ(Box->CheckViewInfo()->CheckMouseState, 2);
  H.MoveTo(Box->ClientToScreen({200, 60}));
  H.RunUntilIdle();
  EXPECT_EQ(Box->CheckViewInfo()->CheckMouseState, 0);
  H.MoveTo(Check());
  H.RunUntilIdle();
  EXPECT_EQ(Box->CheckViewInfo()->CheckMouseState, 0);
  H.Release(Check());
  H.RunUntilIdle();
  EXPECT_EQ(Box->State(), cbsUnchecked);
}

TEST_F(CheckBoxTest, SpaceShowsThePressedCheckAndTogglesOnceOnRelease) {
  Box->SetFocus();
  H.RunUntilIdle();
  H.KeyDown(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_TRUE(Box->SpacePressed());
  EXPECT_EQ(Box->CheckViewInfo()->CheckMouseState, 2);
  EXPECT_EQ(Box->State(), cbsUnchecked);
  H.KeyUp(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_FALSE(Box->SpacePressed());
  EXPECT_EQ(Box->State(), cbsChecked);
  EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(CheckBoxTest, TheAcceleratorFocusesAndToggles) {
  auto* Button = new TButton(Form.get());
  Button->SetParent(Form.get());
  Button->SetBounds(10, 250, 75, 25);
  Button->SetFocus();
  H.KeyDown(VK_MENU);
  H.Type("i");
  H.KeyUp(VK_MENU);
  H.RunUntilIdle();
  EXPECT_TRUE(Box->Focused());
  EXPECT_EQ(Box->State(), cbsChecked);
}

TEST_F(CheckBoxTest, ProgrammaticStatesAndTheNameAsCaption) {
  Box->SetChecked(true);
  EXPECT_EQ(Box->EditValue(), Variant(true));
  Box->SetState(cbsGrayed);
  EXPECT_TRUE(Box->EditValue().IsNull());
  Box->Clear();
  EXPECT_EQ(Box->State(), cbsUnchecked);
  auto* Named = new TcxCheckBox(Form.get());
  Named->AfterConstruction();
  Named->SetParent(Form.get());
  Named->SetName("cbSmoker");
  EXPECT_EQ(Named->GetCaption(true), "cbSmoker");
  EXPECT_FALSE(Named->Properties()->IsCaptionAssigned());
}

TEST_F(CheckBoxTest, LayoutPlacesCheckAndCaptionAndShrinksWhenDisabled) {
  TcxCustomCheckBoxViewInfo* V = Box->CheckViewInfo();
  EXPECT_EQ(V->CheckRect.Right - V->CheckRect.Left, 13);
  EXPECT_EQ(V->TextRect.Left, V->CheckRect.Right + 3);
  const TRect Enabled = V->TextRect;
  Box->SetEnabled(false);
  H.RunUntilIdle();
  Box->CheckHotTrack();
  EXPECT_EQ(V->CheckMouseState, 3);
  EXPECT_EQ(V->TextRect.Right, Enabled.Right + 1);
  EXPECT_EQ(V->TextRect.Bottom, Enabled.Bottom + 1);
  // A box narrower than its check keeps the whole area for the check.
  Box->SetEnabled(true);
  Box->SetBounds(10, 10, 10, 21);
  H.RunUntilIdle();
  Box->CheckHotTrack();
  EXPECT_EQ(V->TextRect.Right, V->TextRect.Left);
}

TEST(CheckBoxCell, InPlaceTheCheckIsCentredWithoutCaption) {
  auto P = TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  P->SetReadOnly(false);
  static_cast<TcxCheckBoxProperties*>(P.get())->SetCaption("ignored");
  auto Style = TcxContainerStyle::Create(TcxCheckBoxStyle::StaticClass(), nullptr, false);
  auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
  std::unique_ptr<TcxCustomCheckBoxViewInfo> V{
      CreateAs<TcxCustomCheckBoxViewInfo>(P->GetViewInfoClass())};
  VD->CalculateValueDependentInfo(cxEditMeasureCanvas(), Variant(true), V.get());
  VD->Calculate(cxEditMeasureCanvas(), Rect(0, 0, 41, 19), {-1, -1}, 0, {}, V.get(), false);
  EXPECT_EQ(V->Alignment, taCenter);
  EXPECT_EQ(V->State, cbsChecked);
  EXPECT_EQ(V->CheckRect, Rect(14, 3, 27, 16));
  // Hot tracking on a single border thickens the check's border.
  auto Standalone = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), false);
  static_cast<TcxCustomEditStyle*>(Style.get())->SetEditBorderStyle(ebsSingle);
  auto VD2 = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), false);
  VD2->Calculate(cxEditMeasureCanvas(), Rect(0, 0, 100, 21), {5, 5}, 0, {}, V.get(), false);
  EXPECT_EQ(V->CheckBorderStyle, ebsThick);
  VD2->Calculate(cxEditMeasureCanvas(), Rect(0, 0, 100, 21), {-5, -5}, 0, {}, V.get(), false);
  EXPECT_EQ(V->CheckBorderStyle, ebsSingle);
}

}  // namespace

#include "platform/ui/ActnList.h"

namespace {

TEST_F(CheckBoxTest, AnActionGivesItsCheckedStateSilentlyAndItsCaption) {
  auto* Named = new TcxCheckBox(Form.get());
  Named->AfterConstruction();
  Named->SetParent(Form.get());
  int Events = 0;
  Named->Properties()->OnChange = [&](TObject*) { ++Events; };
  Named->OnClick = [&](TObject*) { ++Events; };
  TAction Action(Form.get());
  Action.SetCaption("&Smoker");
  Action.SetChecked(true);
  Named->SetAction(&Action);
  EXPECT_TRUE(Named->Checked());
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Named->GetCaption(true), "&Smoker");
  Action.SetChecked(false);
  EXPECT_FALSE(Named->Checked());
  // A caption of its own wins over the action's.
  Named->Properties()->SetCaption("Own");
  EXPECT_EQ(Named->GetCaption(true), "Own");
}

}  // namespace
