/*
 * Checks how an editor's properties object counts and reports its changes, how it falls back to a
 * provider for what it does not hold itself, and how the class registry and the localizer answer.
 * The properties tests share one pattern: they build a bare object with MakeProperties, hook a
 * counter to OnPropertiesChanged where reports matter, and compare it after the steps. The
 * registry and localizer tests work on state shared by the whole program, so they take their
 * entries out again at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "suite/data/cxFilter.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxTextEdit.h"

namespace {

// Makes the base class itself rather than a concrete editor's properties, so the tests see only
// what the base does.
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
  // Two nested locks bring the count to 2. Both setters run inside them, the first EndUpdate only
  // goes from 2 to 1, and the second reaches 0 and reports both changes as one.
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

namespace {

// A provider whose answers the tests set.
class TTestProvider : public TcxCustomEditDefaultValuesProvider {
public:
  // Plain fields, so a test can change an answer while the provider is already attached; the
  // properties see the new answer on their next question.
  TAlignment Alignment = taLeftJustify;
  bool ReadOnly = false;
  bool CanModifyValue = true;
  TAlignment DefaultAlignment() override { return Alignment; }
  bool DefaultReadOnly() override { return ReadOnly; }
  bool DefaultCanModify() override { return CanModifyValue; }
};

TEST(EditProperties, ReadOnlyIsAssignedOnFirstSetAndFallsBackToTheProvider) {
  auto P = MakeProperties();
  // Declared after P and therefore destroyed before it, which relies on the properties dropping a
  // provider that goes away.
  TTestProvider Provider;
  P->SetDefaultValuesProvider(&Provider);
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  Provider.ReadOnly = true;
  EXPECT_TRUE(P->GetReadOnly());  // from the provider
  EXPECT_FALSE(P->CanModify());
  P->SetReadOnly(false);  // not assigned yet: assigned now, reported
  EXPECT_TRUE(P->IsReadOnlyAssigned());
  EXPECT_EQ(Changes, 1);
  P->SetReadOnly(false);  // assigned and equal
  EXPECT_EQ(Changes, 1);
  // The provider still says true here, so false can only come from the assigned value, which wins.
  EXPECT_FALSE(P->GetReadOnly());
  EXPECT_TRUE(P->CanModify());
  // A copy from properties without an assigned ReadOnly unassigns it again (the copy takes
  // the source's provider too).
  auto Source = MakeProperties();
  Source->SetDefaultValuesProvider(&Provider);
  P->Assign(Source.get());
  EXPECT_FALSE(P->IsReadOnlyAssigned());
  EXPECT_TRUE(P->GetReadOnly());
  // Without ReadOnly, a provider that refuses changes decides CanModify.
  Provider.ReadOnly = false;
  // ReadOnly is false on both sides by now, so a refusal can come only from this answer.
  Provider.CanModifyValue = false;
  EXPECT_FALSE(P->CanModify());
}

// The source differs in several settings, and a copy that reported setting by setting would count
// more than 1.
TEST(EditProperties, CopyReportsExactlyOneChange) {
  auto Source = MakeProperties();
  Source->SetAutoSelect(false);
  Source->SetReadOnly(true);
  Source->SetClickKey(0);
  Source->Buttons()->Add();
  Source->StoredAlignment()->SetVert(taVCenter);
  auto P = MakeProperties();
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->Assign(Source.get());
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(P->AutoSelect());
  EXPECT_TRUE(P->GetReadOnly());
  EXPECT_EQ(P->ClickKey(), 0);
  EXPECT_EQ(P->Buttons()->Count(), 1);
  EXPECT_EQ(P->Alignment()->Vert(), taVCenter);
}

TEST(EditProperties, AlignmentGetterTakesTheProvidersDefaultWithoutStoringIt) {
  auto P = MakeProperties();
  TTestProvider Provider;
  Provider.Alignment = taRightJustify;
  P->SetDefaultValuesProvider(&Provider);
  // The getter lays the provider's answer over the stored alignment. The stored object must stay
  // unassigned, or the provider's default would freeze into a setting.
  EXPECT_EQ(P->Alignment()->Horz(), taRightJustify);
  EXPECT_FALSE(P->StoredAlignment()->IsHorzAssigned());
  // Changing the answered object reaches the stored alignment and reports once.
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->Alignment()->SetHorz(taCenter);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(P->StoredAlignment()->IsHorzAssigned());
  EXPECT_EQ(P->Alignment()->Horz(), taCenter);
  // Restoring drops the assigned taCenter, so the provider's taRightJustify shows through again.
  P->RestoreDefaults();
  EXPECT_EQ(P->Alignment()->Horz(), taRightJustify);
}

TEST(EditProperties, DestroyedProviderIsDroppedByEveryUser) {
  auto A = MakeProperties();
  auto B = MakeProperties();
  {
    // The inner scope ends the provider while both properties objects live on. Two users are
    // needed to show that the news does not stop at the first.
    TTestProvider Provider;
    A->SetDefaultValuesProvider(&Provider);
    B->SetDefaultValuesProvider(&Provider);
  }
  EXPECT_EQ(A->GetDefaultValuesProvider(), nullptr);
  EXPECT_EQ(B->GetDefaultValuesProvider(), nullptr);
  // Would ask a destroyed object if the pointer had been kept; without a provider the answer is
  // false.
  EXPECT_FALSE(A->GetReadOnly());
}

TEST(EditProperties, SupportedOperationsAndDisplayFormatOptionsOfTheBase) {
  auto P = MakeProperties();
  EXPECT_EQ(P->GetSupportedOperations(), 0);
  P->Buttons()->Add();
  EXPECT_EQ(P->GetSupportedOperations(), 16);
  EXPECT_FALSE(P->IsDefaultDisplayFormatDefined(false));
  EXPECT_FALSE(P->HasDefaultDisplayFormat());
  String Text;
  P->GetValidateErrorText(0, Text);
  EXPECT_EQ(Text, "Invalid input value. Use escape key to abandon changes");
}

TEST(EditProperties, RegistryKeepsTheFirstTextOfAClass) {
  TcxRegisteredClasses* R = GetRegisteredEditProperties();
  const int Index = R->IndexOfClass(TcxCustomEditProperties::StaticClass());
  // The base class must start out unregistered, or the first text below would not be the one this
  // test gives.
  EXPECT_EQ(Index, -1);
  R->Register(TcxCustomEditProperties::StaticClass(), "First|one");
  R->Register(TcxCustomEditProperties::StaticClass(), "Second|two");
  const int Found = R->IndexOfClass(TcxCustomEditProperties::StaticClass());
  ASSERT_GE(Found, 0);
  EXPECT_EQ(R->Descriptions(Found), "First|one");
  // The registry outlives the test: an entry left behind would break the -1 check when the tests
  // are repeated in one process.
  R->Unregister(TcxCustomEditProperties::StaticClass());
  EXPECT_EQ(R->FindByClassName("TcxTextEditProperties"), TcxTextEditProperties::StaticClass());
}

}  // namespace

namespace {

// A localizer entry for a text of the data library reaches the data library's own callers
// (the filter box captions) once the editors are linked in.
TEST(EditProperties, LocalizerTranslatesTheDataLibrarysTextsToo) {
  EXPECT_EQ(cxFilterGetResourceStringProc, &cxLoadResourceString);
  cxLocalizerStrings = std::make_unique<TStringList>();
  // The entry is tied to the address of the resource string, not to its English text, so the
  // lookup does not depend on the wording.
  cxLocalizerStrings->AddObject("（全部）", ResStringObject(&cxSFilterBoxAllCaption));
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterBoxAllCaption), "（全部）");
  // With a table present but no entry for this string, the string's own text comes back.
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterBoxCustomCaption), String(cxSFilterBoxCustomCaption.Text));
  cxLocalizerStrings.reset();
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterBoxAllCaption), "(All)");
}

}  // namespace
