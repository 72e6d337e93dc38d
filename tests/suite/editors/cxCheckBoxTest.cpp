#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/Themes.h"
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

// Copying the settings of a box whose caption is its name does not hand that name over as a
// caption: the copy keeps showing its own name; an assigned caption is copied as assigned.
TEST_F(CheckBoxTest, ACopyTakesOnlyAnAssignedCaption) {
  auto* Source = new TcxCheckBox(Form.get());
  Source->AfterConstruction();
  Source->SetParent(Form.get());
  Source->SetName("cbSmoker");
  auto* Copy = new TcxCheckBox(Form.get());
  Copy->AfterConstruction();
  Copy->SetParent(Form.get());
  Copy->SetName("cbDriver");
  Copy->Properties()->Assign(Source->Properties());
  EXPECT_FALSE(Copy->Properties()->IsCaptionAssigned());
  EXPECT_EQ(Copy->GetCaption(true), "cbDriver");
  Source->Properties()->SetCaption("吸烟");
  Copy->Properties()->Assign(Source->Properties());
  EXPECT_TRUE(Copy->Properties()->IsCaptionAssigned());
  EXPECT_EQ(Copy->GetCaption(true), "吸烟");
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

// The focus rectangle of a focused box frames its caption where the caption is drawn: centred
// in one line, at the top of the text area for a caption of several lines; with FullFocusRect
// it frames the whole text area, and an empty caption has none.
TEST_F(CheckBoxTest, TheFocusRectangleFramesTheCaptionWhereItIsDrawn) {
  Box->SetAutoSize(false);
  Box->SetBounds(10, 10, 150, 60);
  Box->SetFocus();
  H.RunUntilIdle();
  TcxCustomCheckBoxViewInfo* V = Box->CheckViewInfo();
  TcxCanvas* C = cxEditMeasureCanvas();
  C->SetFont(V->Font);
  const int TextH = C->TextHeight("Insured");
  struct Case {
    const char* Name;
    bool MultiLine;
    bool Full;
  } Cases[] = {{"one line", false, false}, {"several lines", true, false}, {"whole area", true, true}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Box->Properties()->SetMultiLine(K.MultiLine);
    Box->Properties()->SetFullFocusRect(K.Full);
    H.RunUntilIdle();
    ASSERT_TRUE(Box->Focused());
    const TRect T = V->TextRect;
    const TRect F = V->FocusRect;
    ASSERT_GT(T.Bottom - T.Top, TextH + 4);
    EXPECT_EQ(F.Left, T.Left - 1);
    if (K.Full) {
      EXPECT_EQ(F.Top, T.Top - 1);
      EXPECT_EQ(F.Bottom, T.Bottom + 1);
      EXPECT_EQ(F.Right, std::min(T.Right + 1, V->ContentRect.Right - 1));
    } else {
      const int Top = K.MultiLine ? T.Top : T.Top + (T.Bottom - T.Top - TextH) / 2;
      EXPECT_EQ(F.Top, Top - 1);
      EXPECT_EQ(F.Bottom, Top + TextH + 1);
      EXPECT_LT(F.Right, T.Right);
    }
  }
  Box->Properties()->SetCaption("");
  H.RunUntilIdle();
  EXPECT_TRUE(IsRectEmpty(V->FocusRect));
}

// Disabling a check box greys its check and caption; its background stays its style's colour.
TEST_F(CheckBoxTest, ADisabledBoxKeepsItsStylesColour) {
  Box->Style()->SetColor(clAqua);
  H.RunUntilIdle();
  EXPECT_EQ(Box->CheckViewInfo()->BackColor, clAqua);
  Box->SetEnabled(false);
  H.RunUntilIdle();
  Box->CheckHotTrack();
  EXPECT_EQ(Box->CheckViewInfo()->CheckMouseState, 3);
  EXPECT_EQ(Box->CheckViewInfo()->BackColor, clAqua);
  EXPECT_EQ(Box->CheckViewInfo()->TextColor, clBtnShadow);
}

// Under the theme a box on its parent's background lets the parent show beside its caption
// and under its see-through check; told to keep to its colour, it fills with its style's.
TEST_F(CheckBoxTest, AThemedBoxShowsItsParentsBackgroundUnlessTold) {
  EXPECT_TRUE(Box->ParentBackground());
  Form->SetColor(clYellow);
  Box->Style()->SetColor(clAqua);
  SetThemeActive(true);
  struct Case {
    const char* Name;
    bool Native, ParentBackground;
    TColor Around;
  } Cases[] = {
      {"themed, parent's background", true, true, clYellow},
      {"themed, own colour", true, false, clAqua},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->Style()->LookAndFeel()->SetNativeStyle(C.Native);
    Box->SetParentBackground(C.ParentBackground);
    Box->Invalidate();
    H.RunUntilIdle();
    EXPECT_EQ(H.Pixel(Box->ClientToScreen({Box->Width() - 3, 1})) & 0xFFFFFF, ColorToRGB(C.Around) & 0xFFFFFF);
    if (C.Native && C.ParentBackground) H.SaveScreen(::testing::TempDir() + "check-box-native-parent.png");
  }
  Box->Style()->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

// The caption's text flags: left for a check at either side, centred for a centred one; one
// line with accelerator prefixes, or word-wrapped without clipping for a multi-line caption,
// which then starts at the top unless the box is a cell.
TEST(CheckBoxCell, CaptionTextFlagsFollowAlignmentAndMultiLine) {
  struct Case {
    const char* Name;
    bool InPlace;
    TAlignment Alignment;
    bool MultiLine;
    int Flags;
  } Cases[] = {
      {"left, one line", false, taLeftJustify, false, 0x1 | 0x40 | 0x200 | 0x20},
      {"right, one line", false, taRightJustify, false, 0x1 | 0x40 | 0x200 | 0x20},
      {"centred", false, taCenter, false, 0x4 | 0x40 | 0x200 | 0x20},
      {"multi-line", false, taLeftJustify, true, 0x1 | 0x200 | 0x80 | 0x400 | 0x8},
      {"cell, multi-line", true, taLeftJustify, true, 0x4 | 0x200 | 0x80 | 0x400 | 0x20},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto P = TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
    auto* Props = static_cast<TcxCheckBoxProperties*>(P.get());
    Props->Alignment()->SetHorz(C.Alignment);
    Props->SetMultiLine(C.MultiLine);
    auto Style = TcxContainerStyle::Create(TcxCheckBoxStyle::StaticClass(), nullptr, false);
    auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), C.InPlace);
    EXPECT_EQ(static_cast<TcxCustomCheckBoxViewData*>(VD.get())->GetDrawTextFlags(), C.Flags);
  }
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

#include "platform/rtl/Properties.h"

namespace {

// A stored form keeps State only where the action cannot give it back: without an action
// when the box is not unchecked; never with an action that has no checked state; with a
// custom action when the box is grayed or apart from the action.
TEST_F(CheckBoxTest, StateIsStoredWhereTheActionCannotGiveItBack) {
  Box->Properties()->SetAllowGrayed(true);
  TBasicAction Plain(Form.get());
  TAction Custom(Form.get());
  struct Case {
    const char* Name;
    TBasicAction* Action;
    bool ActionChecked;
    TcxCheckBoxState State;
    bool Stored;
  } Cases[] = {
      {"no action, unchecked", nullptr, false, cbsUnchecked, false},
      {"no action, checked", nullptr, false, cbsChecked, true},
      {"no action, grayed", nullptr, false, cbsGrayed, true},
      {"plain action, checked", &Plain, false, cbsChecked, false},
      {"custom action, both checked", &Custom, true, cbsChecked, false},
      {"custom action, both unchecked", &Custom, false, cbsUnchecked, false},
      {"custom action checked, box unchecked", &Custom, true, cbsUnchecked, true},
      {"custom action unchecked, box checked", &Custom, false, cbsChecked, true},
      {"custom action, box grayed", &Custom, false, cbsGrayed, true},
  };
  const PPropInfo Info = GetPropInfo(Box, "State");
  ASSERT_NE(Info, nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->SetAction(nullptr);
    Custom.SetChecked(C.ActionChecked);
    Box->SetAction(C.Action);
    Box->SetState(C.State);
    ASSERT_EQ(Box->State(), C.State);
    EXPECT_EQ(IsStoredProp(Box, Info), C.Stored);
  }
  Box->SetAction(nullptr);
}

// The box's tie to its action: it follows the action's Checked while it shows the same
// state and is not grayed, and the action's caption while it has none of its own.
TEST_F(CheckBoxTest, TheActionLinkFollowsWhatTheBoxSharesWithTheAction) {
  TAction Action(Form.get());
  Action.SetChecked(true);
  Box->SetAction(&Action);
  auto* Link = dynamic_cast<TcxCheckBoxActionLink*>(Box->ActionLink());
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(Link->CheckBox(), Box);
  ASSERT_TRUE(Box->Checked());
  EXPECT_TRUE(Link->IsCheckedLinked());
  Box->SetChecked(false);
  EXPECT_FALSE(Link->IsCheckedLinked());
  Box->Properties()->SetAllowGrayed(true);
  Box->SetState(cbsGrayed);
  EXPECT_FALSE(Link->IsCheckedLinked());
  Box->SetChecked(true);
  EXPECT_TRUE(Link->IsCheckedLinked());
  // A linked box follows silently.
  Changes.clear();
  Clicks = 0;
  Action.SetChecked(false);
  EXPECT_FALSE(Box->Checked());
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(Clicks, 0);
  EXPECT_FALSE(Link->IsCaptionLinked());  // the fixture gives the box a caption of its own
  auto* Unnamed = new TcxCheckBox(Form.get());
  Unnamed->AfterConstruction();
  Unnamed->SetParent(Form.get());
  Unnamed->SetAction(&Action);
  EXPECT_TRUE(static_cast<TcxCheckBoxActionLink*>(Unnamed->ActionLink())->IsCaptionLinked());
  Box->SetAction(nullptr);
  Unnamed->SetAction(nullptr);
}

// Without a caption of its own the box shows its action's; once the action is unlinked or
// freed, its own name again.
TEST_F(CheckBoxTest, WithoutItsActionTheBoxShowsItsNameAgain) {
  for (bool Free : {false, true}) {
    SCOPED_TRACE(Free ? "action freed" : "action unlinked");
    auto* B = new TcxCheckBox(Form.get());
    B->AfterConstruction();
    B->SetParent(Form.get());
    B->SetName(Free ? "cbSmokerB" : "cbSmokerA");
    auto* Action = new TAction(Form.get());
    Action->SetCaption("吸烟");
    B->SetAction(Action);
    EXPECT_EQ(B->CheckViewInfo()->Text, "吸烟");
    if (Free) delete Action;
    else B->SetAction(nullptr);
    EXPECT_EQ(B->Action(), nullptr);
    EXPECT_EQ(B->CheckViewInfo()->Text, B->Name());
    if (!Free) delete Action;
  }
}

}  // namespace
