// A framed control that follows its parent's font keeps following it when its style is
// re-applied (its colour following the parent's, a style change, the end of reading a form);
// only a font of the style's own, or of its controller, takes it off the parent's font.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "suite/foundation/cxContainer.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class ContainerParentFontTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));

  // A container whose colour follows its parent, put on the form.
  TcxContainer* AddBox() {
    auto* Box = new TcxContainer(Form.get());
    Box->AfterConstruction();
    Box->SetParentColor(true);
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 120, 24);
    return Box;
  }
};

TEST_F(ContainerParentFontTest, ABoxThatFollowsItsParentKeepsDoingSo) {
  Form->Font()->SetName("Arial");
  Form->SetColor(clYellow);
  TcxContainer* Box = AddBox();
  EXPECT_TRUE(Box->ParentFont());
  EXPECT_EQ(Box->Font()->Name(), "Arial");

  struct Case {
    const char* Name;
    std::function<void()> Act;
  } Cases[] = {
      {"the parent's colour changes", [&] { Form->SetColor(clAqua); }},
      {"a style value changes", [&] { Box->Style()->SetBorderStyle(cbsSingle); }},
      {"the style is re-applied", [&] { Box->Style()->Changed(); }},
      {"the box is read from a form", [&] { Box->Loaded(); }},
  };
  int Size = 9;
  for (const Case& C : Cases) {
    C.Act();
    EXPECT_TRUE(Box->ParentFont()) << C.Name;
    // Still following: a later font of the form reaches the box.
    Form->Font()->SetSize(++Size);
    EXPECT_EQ(Box->Font()->Size(), Size) << C.Name;
    EXPECT_EQ(Box->Style()->Font()->Size(), Size) << C.Name;
    EXPECT_FALSE(Box->Style()->AssignedValues().Contains(csvFont)) << C.Name;
  }
}

TEST_F(ContainerParentFontTest, AFontOfTheStyleOrItsControllerTakesTheBoxOffTheParentsFont) {
  Form->Font()->SetName("Arial");
  struct Case {
    const char* Name;
    std::function<void(TcxContainer*, TcxStyleController*)> Give;
  } Cases[] = {
      {"own style font", [](TcxContainer* B, TcxStyleController*) { B->Style()->Font()->SetName("Tahoma"); }},
      {"controller font",
       [](TcxContainer* B, TcxStyleController* C) {
         C->Style()->Font()->SetName("Tahoma");
         B->Style()->SetStyleController(C);
       }},
  };
  for (const Case& C : Cases) {
    auto Controller = std::make_unique<TcxStyleController>();
    Controller->AfterConstruction();
    TcxContainer* Box = AddBox();
    C.Give(Box, Controller.get());
    EXPECT_FALSE(Box->ParentFont()) << C.Name;
    EXPECT_EQ(Box->Font()->Name(), "Tahoma") << C.Name;
    Form->Font()->SetName("Courier New");
    EXPECT_EQ(Box->Font()->Name(), "Tahoma") << C.Name;
    Form->Font()->SetName("Arial");
    delete Box;
  }
}

}  // namespace
