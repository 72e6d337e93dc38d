/*
 * Checks how a look and feel finds its effective kind and native style, and whom it tells when
 * they change. A value that is not assigned comes from the master look and feel, or from the root
 * when there is none, and a change travels down the same way until it meets an assigned value. The
 * tests attach recorders to the looks and count the reports. Controllers, theme activity and
 * system colours act on looks everywhere, so each test undoes such changes before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Themes.h"
#include "suite/foundation/cxLookAndFeels.h"

namespace {

// Records the changes a look and feel reports to its control.
struct TRecorder {
  std::vector<TcxLookAndFeelValues> Changes;
  // The handler keeps a pointer to this recorder, so the recorder must stay where it is while the
  // look can still report.
  void Attach(TcxLookAndFeel& L) {
    L.OnChanged = [this](TcxLookAndFeel*, const TcxLookAndFeelValues& V) { Changes.push_back(V); };
  }
};

TEST(TcxLookAndFeel, DefaultsToUltraFlatFromTheRoot) {
  TcxLookAndFeel L(nullptr);
  // The constructor does not run this step itself, so each look made in these tests needs the call
  // before it is used.
  L.AfterConstruction();
  EXPECT_EQ(L.Kind(), lfUltraFlat);
  EXPECT_FALSE(L.NativeStyle());
  EXPECT_EQ(L.AssignedValues(), TcxLookAndFeelValues{});
  EXPECT_EQ(L.GetPainterClass(), TcxUltraFlatLookAndFeelPainter::Class());
}

TEST(TcxLookAndFeel, ControllerSetsWhatIsNotAssignedAndResetsWhenGone) {
  TcxLookAndFeel Inherits(nullptr), Own(nullptr);
  Inherits.AfterConstruction();
  Own.AfterConstruction();
  Own.SetKind(lfStandard);
  TRecorder RI, RO;
  RI.Attach(Inherits);
  RO.Attach(Own);
  {
    // The inner block ends the controller's life before the last checks. The look with its own
    // kind hears neither the controller's change nor its end, as its effective kind stays the
    // same.
    TcxLookAndFeelController Controller;
    EXPECT_EQ(RootControllerCount(), 1);
    Controller.SetKind(lfFlat);
    EXPECT_EQ(Inherits.Kind(), lfFlat);
    EXPECT_EQ(Inherits.GetPainterClass(), TcxFlatLookAndFeelPainter::Class());
    EXPECT_EQ(Own.Kind(), lfStandard);
    ASSERT_EQ(RI.Changes.size(), 1u);
    EXPECT_EQ(RI.Changes[0], TcxLookAndFeelValues{lfvKind});
    EXPECT_TRUE(RO.Changes.empty());
  }
  // Freeing the last controller gives back the defaults, and inheriting ones are told.
  EXPECT_EQ(RootControllerCount(), 0);
  EXPECT_EQ(Inherits.Kind(), lfUltraFlat);
  EXPECT_EQ(RI.Changes.size(), 2u);
  EXPECT_TRUE(RO.Changes.empty());
}

TEST(TcxLookAndFeel, SettingTheInheritedValueMarksItAssignedSilently) {
  TcxLookAndFeel L(nullptr);
  L.AfterConstruction();
  TRecorder R;
  R.Attach(L);
  // The effective kind is ultra-flat before and after, so the value becomes assigned without a
  // report. Reset later reports once more, because the native style falls back from true to false.
  L.SetKind(lfUltraFlat);
  EXPECT_TRUE(L.AssignedValues().Contains(lfvKind));
  EXPECT_TRUE(R.Changes.empty());
  L.SetNativeStyle(true);
  ASSERT_EQ(R.Changes.size(), 1u);
  EXPECT_EQ(R.Changes[0], TcxLookAndFeelValues{lfvNativeStyle});
  L.Reset();
  EXPECT_FALSE(L.NativeStyle());
  EXPECT_EQ(R.Changes.size(), 2u);
}

TEST(TcxLookAndFeel, MasterChainPassesOnOnlyInheritedValues) {
  auto Master = std::make_unique<TcxLookAndFeel>(nullptr);
  Master->AfterConstruction();
  TcxLookAndFeel Child(nullptr), Grand(nullptr);
  Child.AfterConstruction();
  Grand.AfterConstruction();
  Child.SetMasterLookAndFeel(Master.get());
  Grand.SetMasterLookAndFeel(&Child);
  TRecorder RC, RG;
  RC.Attach(Child);
  RG.Attach(Grand);
  Master->SetKind(lfStandard);
  Master->SetNativeStyle(true);
  EXPECT_EQ(Grand.Kind(), lfStandard);
  EXPECT_TRUE(Grand.NativeStyle());
  EXPECT_EQ(RG.Changes.size(), 2u);
  Child.SetKind(lfFlat);  // from now on the child keeps its kind
  // Cleared only after the child's own change, so that a report found below could come only from
  // the master.
  RG.Changes.clear();
  Master->SetKind(lfUltraFlat);
  EXPECT_TRUE(RG.Changes.empty());
  EXPECT_EQ(Grand.Kind(), lfFlat);
  // Freeing the master makes the child inherit from the root and report the difference.
  RC.Changes.clear();
  // The child's own flat kind survives its master. Only the native style, inherited as true, falls
  // back to the root's false, so the single report names that value alone.
  Master.reset();
  EXPECT_EQ(Child.MasterLookAndFeel(), nullptr);
  EXPECT_FALSE(Child.NativeStyle());
  ASSERT_EQ(RC.Changes.size(), 1u);
  EXPECT_EQ(RC.Changes[0], TcxLookAndFeelValues{lfvNativeStyle});
}

TEST(TcxLookAndFeel, AssignTakesValuesAndTheSourcesMaster) {
  TcxLookAndFeel Master(nullptr), Source(nullptr), Target(nullptr);
  for (auto* L : {&Master, &Source, &Target}) L->AfterConstruction();
  Master.SetKind(lfStandard);
  Source.SetMasterLookAndFeel(&Master);
  Source.SetNativeStyle(true);
  // Only the native style was assigned in the source, so only that is assigned in the target. The
  // standard kind is not copied as a value; it still comes from the master now shared by both.
  Target.Assign(&Source);
  EXPECT_EQ(Target.MasterLookAndFeel(), &Master);
  EXPECT_EQ(Target.AssignedValues(), TcxLookAndFeelValues{lfvNativeStyle});
  EXPECT_EQ(Target.Kind(), lfStandard);
  EXPECT_TRUE(Target.NativeStyle());
}

TEST(TcxLookAndFeel, NativeStyleNeedsVisualStyles) {
  TcxLookAndFeel L(nullptr);
  L.AfterConstruction();
  L.SetKind(lfFlat);
  L.SetNativeStyle(true);
  // The painter is chosen on each call: the native one needs both the native style and an active
  // theme, otherwise the look's own kind decides.
  SetThemeActive(false);
  EXPECT_EQ(L.GetPainterClass(), TcxFlatLookAndFeelPainter::Class());
  SetThemeActive(true);
  EXPECT_EQ(L.GetPainterClass(), TcxWinXPLookAndFeelPainter::Class());
  EXPECT_EQ(L.GetPainterClassForThemes(dxThemeClassBit(totButton) | dxThemeClassBit(totHeader)),
            TcxWinXPLookAndFeelPainter::Class());
  // The layer has no "Clock" class: a look that needs it falls back.
  EXPECT_EQ(L.GetPainterClassForThemes(dxThemeClassBit(totClock)), TcxFlatLookAndFeelPainter::Class());
  SetThemeActive(false);
}

TEST(TcxLookAndFeel, SystemColourChangeReachesEveryLookAsNativeStyleChange) {
  TcxLookAndFeel A(nullptr), B(nullptr);
  A.AfterConstruction();
  B.AfterConstruction();
  TRecorder RA, RB;
  RA.Attach(A);
  RB.Attach(B);
  cxSystemColorsChanged();
  // Each look hears its own notifier and, as it inherits the setting, the root's.
  for (auto* R : {&RA, &RB}) {
    ASSERT_FALSE(R->Changes.empty());
    for (auto& V : R->Changes) EXPECT_EQ(V, TcxLookAndFeelValues{lfvNativeStyle});
  }
  // The system's own colour change (a new desktop scheme) reaches them the same way.
  RA.Changes.clear();
  RB.Changes.clear();
  const int Index = COLOR_WINDOW;
  const COLORREF Cream = 0xE0F0FF;
  SetSysColors(1, &Index, &Cream);
  ResetSysColors();
  for (auto* R : {&RA, &RB}) {
    ASSERT_FALSE(R->Changes.empty()) << "SetSysColors told no one";
    for (auto& V : R->Changes) EXPECT_EQ(V, TcxLookAndFeelValues{lfvNativeStyle});
  }
}

TEST(TcxLookAndFeel, ListenerRemovingItselfDoesNotSkipTheNext) {
  TcxLookAndFeel Master(nullptr);
  Master.AfterConstruction();
  auto First = std::make_unique<TcxLookAndFeel>(nullptr);
  TcxLookAndFeel Second(nullptr);
  First->AfterConstruction();
  Second.AfterConstruction();
  First->SetMasterLookAndFeel(&Master);
  Second.SetMasterLookAndFeel(&Master);
  TRecorder R;
  R.Attach(Second);
  // The first listener leaves the master's list while that list is being notified. The second,
  // registered after it, must still hear the change exactly once and be the only one left.
  First->OnChanged = [&](TcxLookAndFeel*, const TcxLookAndFeelValues&) { First->SetMasterLookAndFeel(nullptr); };
  Master.SetKind(lfStandard);
  EXPECT_EQ(R.Changes.size(), 1u);
  EXPECT_EQ(Master.ListenerCount(), 1);
}

}  // namespace
