// Compares two objects through their published tables, as a stream would see them.
#pragma once

#include <gtest/gtest.h>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"

// Values compared as text, owned sub-objects property by property, collections item by
// item, components by name.
inline void ExpectSamePublished(TObject* A, TObject* B, const String& Path) {
  ASSERT_EQ(A->ClassName(), B->ClassName()) << Path;
  if (auto* CA = dynamic_cast<TCollection*>(A)) {
    auto* CB = static_cast<TCollection*>(B);
    ASSERT_EQ(CA->Count(), CB->Count()) << Path;
    for (int I = 0; I < CA->Count(); ++I)
      ExpectSamePublished(CA->Items(I), CB->Items(I), Path + "[" + std::to_string(I) + "].");
  }
  for (PPropInfo Info : GetPropInfos(A->ClassType())) {
    const String Name = Path + Info->Name;
    if (Info->Kind() == tkMethod) continue;
    if (Info->Kind() == tkClass) {
      TObject* X = GetObjectProp(A, Info);
      TObject* Y = GetObjectProp(B, Info);
      ASSERT_EQ(X == nullptr, Y == nullptr) << Name;
      if (X == nullptr) continue;
      if (auto* Component = dynamic_cast<TComponent*>(X)) {
        EXPECT_EQ(Component->Name(), dynamic_cast<TComponent*>(Y)->Name()) << Name;
        continue;
      }
      ExpectSamePublished(X, Y, Name + ".");
      continue;
    }
    EXPECT_EQ(VarToStr(GetPropValue(A, Info)), VarToStr(GetPropValue(B, Info))) << Name;
  }
}
