#include <gtest/gtest.h>

#include "suite/foundation/cxClasses.h"

namespace {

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
  EXPECT_EQ(Order(L), (std::vector<TClass>{TBaseProps::StaticClass(), TDerivedProps::StaticClass(),
                                           TOtherProps::StaticClass()}));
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
  L.Register(TBaseProps::StaticClass(), &VBase);
  EXPECT_EQ(Order(L), (std::vector<TClass>{TBaseProps::StaticClass(), TDerivedProps::StaticClass()}));
}

TEST(TcxRegisteredClasses, FirstDescriptionStaysAndLookupByName) {
  TcxRegisteredClasses R;
  R.Register(TBaseProps::StaticClass(), "基础");
  R.Register(TOtherProps::StaticClass(), "其他");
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
  const TAutoWidthCase Cases[] = {
      {"even thirds", 200, {{0, 100, false, -1}, {0, 100, false, -1}, {0, 100, false, -1}}, {67, 66, 67}},
      {"minimum pins", 100, {{60, 100, false, -1}, {0, 100, false, -1}, {0, 100, false, -1}}, {60, 20, 20}},
      {"all kept", 50, {{0, 30, true, -1}, {0, 40, true, -1}}, {30, 40}},
      {"kept and shared", 150, {{0, 50, true, -1}, {0, 100, false, -1}, {0, 100, false, -1}}, {50, 50, 50}},
      {"zero preferred", 100, {{0, 0, false, -1}}, {-1}},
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
