#include <gtest/gtest.h>

#include <memory>

#include "suite/editors/cxEdit.h"

namespace {

std::unique_ptr<TcxCustomEditProperties> MakeProperties(TPersistent* AOwner = nullptr) {
  return TcxCustomEditProperties::Create(TcxCustomEditProperties::StaticClass(), AOwner);
}

TEST(EditProperties, UpdateLockReportsOneChangeAndNothingBelowZero) {
  auto P = MakeProperties();
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->EndUpdate();  // at count 0: nothing
  EXPECT_EQ(P->UpdateCount(), 0);
  EXPECT_EQ(Changes, 0);
  P->BeginUpdate();
  P->BeginUpdate();
  P->SetAutoSelect(false);
  P->SetReadOnly(true);
  P->EndUpdate();
  EXPECT_EQ(Changes, 0);
  P->EndUpdate();
  EXPECT_EQ(Changes, 1);
  P->BeginUpdate();
  P->SetAutoSelect(true);
  P->EndUpdate(false);  // from 1 to 0 without report
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(P->IsChangedLocked());
}

}  // namespace
