/*
 * Checks the class registries, the sharing out of a total width, the loading of resource texts and
 * the destroying state of components. Classes are registered in different orders, and then order,
 * lookup and removal are read back. Width sharing runs from a table of inputs and expected widths.
 * The text tests change process-wide state (the localizer, the string table and the data library's
 * hook) and have to put it back, so that a later test starts from the built-in texts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/StringList.h"
#include "suite/data/cxFilter.h"
#include "suite/foundation/cxClasses.h"

namespace {

// Base, derived and second derived form one line of descent, and the other class stands beside it.
// The second derived class is never registered, so looking it up shows how a lookup climbs.
class TBaseProps : public TObject {
  TRAVEL_CLASS(TBaseProps, TObject)
};
class TDerivedProps : public TBaseProps {
  TRAVEL_CLASS(TDerivedProps, TBaseProps)
};
class TDerived2Props : public TDerivedProps {
  TRAVEL_CLASS(TDerived2Props, TDerivedProps)
};
class TOtherProps : public TObject {
  TRAVEL_CLASS(TOtherProps, TObject)
};
TRAVEL_IMPLEMENT_CLASS(TBaseProps, TObject)
TRAVEL_IMPLEMENT_CLASS(TDerivedProps, TBaseProps)
TRAVEL_IMPLEMENT_CLASS(TDerived2Props, TDerivedProps)
TRAVEL_IMPLEMENT_CLASS(TOtherProps, TObject)

const int VBase = 1, VDerived = 2, VOther = 3;

std::vector<TClass> Order(const TcxRegisteredClassList& L) {
  std::vector<TClass> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.GetItem(I).ItemClass);
  return R;
}

TEST(TcxRegisteredClassList, KeepsInheritanceOrderAndFindsMostSpecific) {
  TcxRegisteredClassList L;
  L.Register(TBaseProps::StaticClass(), &VBase);
  L.Register(TOtherProps::StaticClass(), &VOther);
  L.Register(TDerivedProps::StaticClass(), &VDerived);
  // The derived class was registered last but lands directly behind its base, ahead of the
  // unrelated class.
  EXPECT_EQ(Order(L), (std::vector<TClass>{TBaseProps::StaticClass(), TDerivedProps::StaticClass(),
                                           TOtherProps::StaticClass()}));
  // This class has no entry of its own; its nearest registered ancestor supplies the value, so the
  // derived class wins over the base.
  EXPECT_EQ(L.FindValue(TDerived2Props::StaticClass()), &VDerived);
  EXPECT_EQ(L.FindValue(TBaseProps::StaticClass()), &VBase);
  EXPECT_EQ(L.FindValue(TcxRegisteredClassList::StaticClass()), nullptr);
  L.Unregister(TDerivedProps::StaticClass(), &VBase);  // value differs: stays
  EXPECT_EQ(L.Count(), 3);
  L.Unregister(TDerivedProps::StaticClass(), &VDerived);
  EXPECT_EQ(L.FindValue(TDerived2Props::StaticClass()), &VBase);
}

TEST(TcxRegisteredClassList, DescendantFirstPutsBaseInFront) {
  TcxRegisteredClassList L;
  L.Register(TDerivedProps::StaticClass(), &VDerived);
  // Registered second yet listed first: an ancestor precedes its descendants whatever the order of
  // registration.
  L.Register(TBaseProps::StaticClass(), &VBase);
  EXPECT_EQ(Order(L), (std::vector<TClass>{TBaseProps::StaticClass(), TDerivedProps::StaticClass()}));
}

TEST(TcxRegisteredClasses, FirstDescriptionStaysAndLookupByName) {
  TcxRegisteredClasses R;
  R.Register(TBaseProps::StaticClass(), "基础");
  R.Register(TOtherProps::StaticClass(), "其他");
  // Registering a class again neither adds an entry nor replaces its description, so the count
  // stays 2.
  R.Register(TBaseProps::StaticClass(), "again");
  ASSERT_EQ(R.Count(), 2);
  EXPECT_EQ(R.Descriptions(0), "基础");
  EXPECT_EQ(R.FindByClassName("TOtherProps"), TOtherProps::StaticClass());
  EXPECT_EQ(R.FindByClassName("tOtherProps"), nullptr);
  R.Unregister(TBaseProps::StaticClass());
  EXPECT_EQ(R.IndexOfClass(TBaseProps::StaticClass()), -1);
  EXPECT_EQ(R.Items(0), TOtherProps::StaticClass());
}

struct TAutoWidthCase {
  const char* Name;
  int Total;
  std::vector<TcxAutoWidthItem> Items;
  std::vector<int> Expected;
};

TEST(TcxAutoWidthObject, Distributes) {
  // In each item the first number acts as a minimum, the second as the preferred width, and the
  // flag keeps that width. Kept items come off first: 150 less 50 leaves 100, so 50 each for two
  // equal items. A minimum above its share is taken out as well: 60 of 100 leaves 20 and 20.
  // Thirds of 200 end at 66.7, 133.3 and 200, which round to 67, 133 and 200, hence 67, 66, 67.
  // The total is not forced: two kept items give 70 where 50 was asked.
  const TAutoWidthCase Cases[] = {
      {"even thirds", 200, {{0, 100, false, -1}, {0, 100, false, -1}, {0, 100, false, -1}}, {67, 66, 67}},
      {"minimum pins", 100, {{60, 100, false, -1}, {0, 100, false, -1}, {0, 100, false, -1}}, {60, 20, 20}},
      {"all kept", 50, {{0, 30, true, -1}, {0, 40, true, -1}}, {30, 40}},
      {"kept and shared", 150, {{0, 50, true, -1}, {0, 100, false, -1}, {0, 100, false, -1}}, {50, 50, 50}},
      {"zero preferred", 100, {{0, 0, false, -1}}, {0}},
      {"zero preferred pins minimums", 100, {{5, 0, false, -1}, {12, 0, false, -1}}, {5, 12}},
      {"kept leaves no width to share", 80, {{0, 40, true, -1}, {7, 0, false, -1}}, {40, 7}},
  };
  for (const auto& C : Cases) {
    TcxAutoWidthObject A(int(C.Items.size()));
    A.TotalWidth = C.Total;
    for (auto& I : C.Items) *A.AppendItem() = I;
    A.Calculate();
    std::vector<int> Got;
    for (int I = 0; I < A.Count(); ++I) Got.push_back(A.ItemAt(I)->ComputedWidth);
    EXPECT_EQ(Got, C.Expected) << C.Name;
  }
}

}  // namespace

namespace {

constexpr TResStringRec SLocalizedText{61101, "Customization"};
constexpr TResStringRec SOtherText{61102, "Columns"};

class cxLoadResourceStringTest : public ::testing::Test {
protected:
  // Both stores are process-wide, so without this reset a replaced text would leak into the next
  // test.
  void TearDown() override {
    cxLocalizerStrings.reset();
    RestoreResStringTexts();
  }
};

TEST_F(cxLoadResourceStringTest, LocalizerWinsThenStringTableThenBuiltInText) {
  struct Step {
    const char* What;
    std::function<void()> Change;
    const char* Localized;
    const char* Other;
  };
  // The steps build on one another: the table text set in the second step stays hidden behind the
  // localizer and shows again once the localizer is cleared.
  const Step Steps[] = {
      {"nothing installed", [] {}, "Customization", "Columns"},
      {"string table replaces one text", [] { SetResStringText(61101, "自定义"); }, "自定义", "Columns"},
      {"localizer holds a replacement for one record",
       [] {
         cxLocalizerStrings = std::make_unique<TStringList>();
         cxLocalizerStrings->AddObject("Anpassen", ResStringObject(&SLocalizedText));
       },
       "Anpassen", "Columns"},
      {"localizer entry of another record",
       [] { cxLocalizerStrings->AddObject("Spalten", ResStringObject(&SOtherText)); }, "Anpassen", "Spalten"},
      {"localizer cleared", [] { cxLocalizerStrings.reset(); }, "自定义", "Columns"},
      {"string table restored", [] { RestoreResStringTexts(); }, "Customization", "Columns"},
  };
  for (const Step& S : Steps) {
    S.Change();
    EXPECT_EQ(cxLoadResourceString(&SLocalizedText), S.Localized) << S.What;
    EXPECT_EQ(cxLoadResourceString(&SOtherText), S.Other) << S.What;
  }
}

// The data library reads its texts through a hook that the editors set to the suite's
// loader, so one localizer replaces the data library's texts too.
TEST_F(cxLoadResourceStringTest, DataLibraryTextsGoThroughTheSuiteLoaderOnceInstalled) {
  cxFilterGetResourceStringProc = cxLoadResourceString;
  cxLocalizerStrings = std::make_unique<TStringList>();
  cxLocalizerStrings->AddObject("等于", ResStringObject(&cxSFilterOperatorEqual));
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterOperatorEqual), "等于");
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterOperatorNotEqual), "does not equal");
  // The fixture does not reset this hook, so it is cleared here. The built-in text then returns
  // although the localizer still holds a replacement.
  cxFilterGetResourceStringProc = nullptr;
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterOperatorEqual), "equals");
}

// Destruction announces itself before any descendant's destructor runs: from
// BeforeDestruction on, a component and the components it owns read as destroying.
TEST(TcxComponent, BeforeDestructionMarksItAndItsOwnedComponentsDestroying) {
  TcxComponent Owner;
  auto* Child = new TcxComponent(&Owner);
  EXPECT_FALSE(Owner.ComponentState().Contains(csDestroying));
  EXPECT_FALSE(Child->ComponentState().Contains(csDestroying));
  Owner.BeforeDestruction();
  EXPECT_TRUE(Owner.ComponentState().Contains(csDestroying));
  EXPECT_TRUE(Child->ComponentState().Contains(csDestroying));
}

}  // namespace
