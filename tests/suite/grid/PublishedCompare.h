// Compares two objects through their published tables, as a stream would see them.
#pragma once

#include <gtest/gtest.h>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

// A root component written to a component stream, as bytes.
inline String WriteRoot(TComponent* Root) {
  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteRootComponent(Root);
  String Bytes(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());
  return Bytes;
}

// Bytes of a component stream read into an existing root.
inline void ReadRoot(const String& Bytes, TComponent* Root) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
  Stream.SetPosition(0);
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Root);
}

// Values compared as text, owned sub-objects property by property, collections item by
// item, string lists by their lines, components by name.
inline void ExpectSamePublished(TObject* A, TObject* B, const String& Path) {
  ASSERT_EQ(A->ClassName(), B->ClassName()) << Path;
  if (auto* SA = dynamic_cast<TStrings*>(A)) {
    auto* SB = static_cast<TStrings*>(B);
    ASSERT_EQ(SA->Count(), SB->Count()) << Path;
    for (int I = 0; I < SA->Count(); ++I) EXPECT_EQ(SA->Strings(I), SB->Strings(I)) << Path << I;
    return;
  }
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
