#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxSpinEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class SpinEditTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxSpinEdit* Spin = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Errors;

  void SetUp() override {
    Application->SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Spin = new TcxSpinEdit(Form.get());
    Spin->AfterConstruction();
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 120, 21);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    H.RunUntilIdle();
    Spin->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override { Application->SetOnException(nullptr); }
  TPoint ButtonCenter(int Kind) {
    for (auto& B : Spin->ViewInfo()->Buttons)
      if (B->ButtonIndex == Kind)
        return Spin->ClientToScreen({(B->Bounds.Left + B->Bounds.Right) / 2, (B->Bounds.Top + B->Bounds.Bottom) / 2});
    return {};
  }
};

TEST_F(SpinEditTest, DefaultsStepByOneAndByTen) {
  // Without a data source the numbers are floats; a stand-alone editor's own source (the
  // neutral binding) says integers.
  auto Alone = TcxCustomEditProperties::Create(TcxSpinEditProperties::StaticClass(), nullptr);
  EXPECT_EQ(static_cast<TcxSpinEditProperties*>(Alone.get())->ValueType(), vtFloat);
  EXPECT_EQ(Spin->Properties()->ValueType(), vtInt);
  EXPECT_EQ(Spin->Properties()->Increment(), 1.0);
  EXPECT_EQ(Spin->Properties()->LargeIncrement(), 10.0);
  EXPECT_EQ(Spin->Properties()->Buttons()->Count(), 2);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  H.Key(VK_NEXT);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "-9");
  EXPECT_EQ(Spin->Value(), Variant(Int64(-9)));
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->EditValue(), Variant(Int64(-9)));
}

TEST_F(SpinEditTest, StepsStopAtActiveBounds) {
  Spin->Properties()->SetMinValue(0);
  Spin->Properties()->SetMaxValue(10);
  struct Case {
    double Start;
    Word Key;
    const char* Result;
  } Cases[] = {{9.5, VK_UP, "10"}, {10, VK_UP, "10"}, {3, VK_DOWN, "2"}, {0, VK_NEXT, "0"}};
  for (const Case& C : Cases) {
    Spin->SetValue(Variant(C.Start));
    H.Key(C.Key);
    H.RunUntilIdle();
    EXPECT_EQ(Spin->Text(), C.Result) << C.Start;
  }
  // Typed below the minimum: Down leaves it, Up goes to the minimum.
  Spin->SelectAll();
  H.Type("-3");
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "-3");
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "0");
}

TEST_F(SpinEditTest, IntegerValuesRoundTheirIncrement) {
  Spin->Properties()->SetValueType(vtInt);
  Spin->Properties()->SetIncrement(2.5);
  EXPECT_EQ(Spin->GetIncrement(1), 2.0);
  Spin->Properties()->SetIncrement(0.4);
  EXPECT_EQ(Spin->GetIncrement(1), 0.0);
  Spin->Properties()->SetIncrement(3.5);
  EXPECT_EQ(Spin->GetIncrement(0), -4.0);
}

TEST_F(SpinEditTest, CtrlIncrementAndReadOnlyTyping) {
  Spin->Properties()->SetUseCtrlIncrement(true);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "0");
  H.Key(VK_UP, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  Spin->Properties()->SetCanEdit(false);
  Spin->InnerTextEdit()->SetSelStart(1);
  H.Type("5x");
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  H.Key(VK_UP, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "2");
}

TEST_F(SpinEditTest, OnlyNumberCharactersAreTyped) {
  Spin->Properties()->SetValueType(vtFloat);
  Spin->SelectAll();
  H.Type("1a,5");
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1.5");  // the comma becomes the decimal separator
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->EditValue(), Variant(1.5));
}

TEST_F(SpinEditTest, InvalidOrOutOfBoundsTextIsReported) {
  Spin->Properties()->SetMaxValue(100);
  Spin->SelectAll();
  H.Type("1e300");  // beyond the 64-bit integers
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Value out of bounds"}));
  EXPECT_TRUE(Spin->Focused());
  Errors.clear();
  Spin->SelectAll();
  H.Type("500");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Value out of bounds"}));
  Errors.clear();
  Spin->SelectAll();
  H.Type("--");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Invalid numeric value"}));
  // An empty text becomes 0.
  Spin->SelectAll();
  H.Key(VK_DELETE);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(Spin->Text(), "0");
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfterADelay) {
  H.Press(ButtonCenter(1));
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  EXPECT_TRUE(Spin->IsSpinning());
  H.Advance(399);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  H.Advance(1);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "2");
  for (int I = 0; I < 3; ++I) {
    H.Advance(100);
    H.RunUntilIdle();
  }
  EXPECT_EQ(Spin->Text(), "5");
  H.Release(ButtonCenter(1));
  H.RunUntilIdle();
  EXPECT_FALSE(Spin->IsSpinning());
  H.Advance(500);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "5");
  H.Click(ButtonCenter(0));
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "4");
}

TEST_F(SpinEditTest, ButtonLayoutsAndFastButtons) {
  auto* P = Spin->Properties();
  P->SpinButtons()->SetShowFastButtons(true);
  EXPECT_EQ(P->Buttons()->Count(), 4);
  struct Case {
    TcxSpinEditButtonsPosition Position;
    int Order[4];  // kinds from left to right
  } Cases[] = {{sbpVert, {2, 1, 1, 3}}, {sbpHorzRight, {2, 0, 1, 3}}, {sbpHorzLeftRight, {2, 0, 1, 3}}};
  for (const Case& C : Cases) {
    P->SpinButtons()->SetPosition(C.Position);
    H.RunUntilIdle();
    Spin->CheckHotTrack();
    TcxCustomEditViewInfo* V = Spin->ViewInfo();
    ASSERT_EQ(V->ButtonCount(), 4);
    auto Left = [&](int Kind) {
      for (auto& B : V->Buttons)
        if (B->ButtonIndex == Kind) return B->Bounds.Left;
      return -1;
    };
    EXPECT_LT(Left(2), Left(C.Order[1])) << C.Position;
    EXPECT_LT(Left(1), Left(3)) << C.Position;
    if (C.Position == sbpVert) {
      EXPECT_EQ(Left(0), Left(1));
    }
    if (C.Position == sbpHorzLeftRight) {
      EXPECT_LT(Left(0), V->ContentRect.Left);
    }
  }
  P->SpinButtons()->SetShowFastButtons(false);
  EXPECT_EQ(P->Buttons()->Count(), 2);
}

}  // namespace
