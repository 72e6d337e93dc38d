// The filter dialogs' operator codes, the per-editor helpers and the value check.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Harness.h"
#include "suite/data/cxDataStorage.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterControlUtils.h"

namespace {

// Properties made as the program makes them (constructed, then initialised).
template <class T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(static_cast<T*>(TcxCustomEditProperties::Create(T::StaticClass(), nullptr).release()));
}

TcxFilterControlOperators Codes(std::initializer_list<int> AList) {
  TcxFilterControlOperators R = 0;
  for (int C : AList) R |= cxFilterOperatorBit(C);
  return R;
}

TEST(FilterOperatorCodes, TextsAndKindsBothWays) {
  struct Case { int Code; const char* Text; TcxFilterOperatorKind Kind; };
  const Case Cases[] = {
      {1, "equals", fokEqual},           {2, "does not equal", fokNotEqual},
      {4, "is less than or equal to", fokLessEqual},
      {7, "like", fokLike},              {8, "not like", fokNotLike},
      {9, "is blank", fokEqual},         {10, "is not blank", fokNotEqual},
      {11, "between", fokBetween},       {14, "not in", fokNotInList},
      {15, "is yesterday", fokYesterday}, {26, "is next year", fokNextYear},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Code);
    EXPECT_EQ(GetFilterOperatorDisplayText(C.Code), C.Text);
    EXPECT_EQ(FilterOperatorToKind(C.Code), C.Kind);
    // Back from the kind: the blank tests come back only with a Null value.
    const bool Blank = C.Code == 9 || C.Code == 10;
    EXPECT_EQ(FilterOperatorFromKind(C.Kind, Blank), C.Code);
  }
  EXPECT_EQ(GetFilterOperatorDisplayText(0), "");
  EXPECT_EQ(GetFilterOperatorDisplayText(27), "");
  EXPECT_EQ(FilterOperatorToKind(0), fokEqual);
  // Only equals/does not equal turn into the blank tests for a Null value.
  EXPECT_EQ(FilterOperatorFromKind(fokLess, true), 3);
  EXPECT_EQ(FilterOperatorFromKind(fokEqual, false), 1);
  EXPECT_EQ(FilterOperatorFromKind(fokNotEqual, true), 10);
}

TEST(FilterEditHelpers, RegistryFindsHelperThroughParentClass) {
  TcxFilterEditsController* C = FilterEditsController();
  struct Case { TClass Properties; TcxCustomFilterEditHelperClass Helper; };
  const Case Cases[] = {
      {TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class()},
      {TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Class()},
      {TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Class()},
      {TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class()},
      {TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Class()},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Properties->Name);
    EXPECT_EQ(C->FindHelper(K.Properties), K.Helper);
  }
  // The popup editor has no helper of its own: it finds the one of its nearest registered
  // ancestor of its parent (the text editor's).
  EXPECT_EQ(C->FindHelper(TcxPopupEditProperties::StaticClass()), TcxFilterTextEditHelper::Class());
  // A class whose parent has no registered ancestor finds none.
  EXPECT_EQ(C->FindHelper(TcxCustomEditProperties::StaticClass()), nullptr);
  EXPECT_EQ(C->FindHelper(nullptr), nullptr);
}

TEST(FilterEditHelpers, OfferedOperatorSets) {
  auto TextOwned = Make<TcxTextEditProperties>();
  TcxTextEditProperties& Text = *TextOwned;
  auto MemoOwned = Make<TcxMemoProperties>();
  TcxMemoProperties& Memo = *MemoOwned;
  auto SpinOwned = Make<TcxSpinEditProperties>();
  TcxSpinEditProperties& Spin = *SpinOwned;
  auto CheckOwned = Make<TcxCheckBoxProperties>();
  TcxCheckBoxProperties& Check = *CheckOwned;
  auto ComboOwned = Make<TcxComboBoxProperties>();
  TcxComboBoxProperties& Combo = *ComboOwned;
  struct Case {
    const char* Name;
    TcxCustomFilterEditHelperClass Helper;
    TcxCustomEditProperties* Properties;
    TcxFilterControlOperators Basic, Extended;
  };
  const Case Cases[] = {
      {"text", TcxFilterTextEditHelper::Class(), &Text, cxFilterOperatorRange(1, 10),
       cxFilterOperatorRange(1, 14)},
      {"combo", TcxFilterComboBoxHelper::Class(), &Combo, cxFilterOperatorRange(1, 10),
       cxFilterOperatorRange(1, 14)},
      {"memo", TcxFilterMemoHelper::Class(), &Memo, Codes({7, 8, 9, 10}), Codes({7, 8, 9, 10})},
      {"spin", TcxFilterSpinEditHelper::Class(), &Spin, Codes({1, 2, 3, 4, 5, 6, 9, 10}),
       Codes({1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14})},
      {"check", TcxFilterCheckBoxHelper::Class(), &Check, Codes({1, 2, 9, 10}), Codes({1, 2, 9, 10})},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Helper->OfferedOperators(C.Properties, false), C.Basic);
    EXPECT_EQ(C.Helper->OfferedOperators(C.Properties, true), C.Extended);
  }
}

TEST(FilterEditHelpers, CheckBoxColumnIsAFixedListCheckedFirst) {
  THarness H;
  auto CheckOwned = Make<TcxCheckBoxProperties>();
  TcxCheckBoxProperties& Check = *CheckOwned;
  Check.SetValueChecked(Variant(String("Y")));
  Check.SetValueUnchecked(Variant(String("N")));
  Check.SetDisplayChecked("Yes");
  Check.SetDisplayUnchecked("No");
  TcxCustomFilterEditHelperClass Helper = TcxFilterCheckBoxHelper::Class();
  std::unique_ptr<TcxCustomEdit> Edit(CreateFilterEditor(Helper, &Check));
  auto* Combo = dynamic_cast<TcxComboBox*>(Edit.get());
  ASSERT_NE(Combo, nullptr);
  auto* P = static_cast<TcxCustomComboBoxProperties*>(Combo->Properties());
  ASSERT_EQ(P->Items()->Count(), 2);
  EXPECT_EQ(P->Items()->Strings(0), "Yes");
  EXPECT_EQ(P->Items()->Strings(1), "No");
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(Helper->ShowsDisplayText());

  struct Case { Variant Written; int Index; Variant Read; const char* Text; };
  const Case Cases[] = {
      {Variant(String("Y")), 0, Variant(String("Y")), "Yes"},
      {Variant(String("N")), 1, Variant(String("N")), "No"},
      {Variant(String("?")), -1, Variant::NullValue(), ""},  // grayed selects nothing
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Index);
    Helper->WriteFilterValue(Edit.get(), &Check, C.Written);
    EXPECT_EQ(Combo->ItemIndex(), C.Index);
    Variant V;
    String T;
    Helper->ReadFilterValue(Edit.get(), &Check, V, T);
    EXPECT_TRUE(cxVarEqualsExact(V, C.Read));
    EXPECT_EQ(T, C.Text);
  }
}

TEST(FilterEditHelpers, EditorPreparedForFiltering) {
  THarness H;
  auto SourceOwned = Make<TcxTextEditProperties>();
  TcxTextEditProperties& Source = *SourceOwned;
  Source.SetReadOnly(true);
  Source.SetBeepOnError(true);
  Source.SetValidateOnEnter(false);
  bool Fired = false;
  Source.OnChange = [&](TObject*) { Fired = true; };
  std::unique_ptr<TcxCustomEdit> Edit(CreateFilterEditor(TcxFilterTextEditHelper::Class(), &Source));
  ASSERT_NE(dynamic_cast<TcxTextEdit*>(Edit.get()), nullptr);
  TcxCustomEditProperties* P = Edit->Properties();
  EXPECT_FALSE(P->GetReadOnly());
  EXPECT_FALSE(P->BeepOnError());
  EXPECT_TRUE(P->ValidateOnEnter());
  EXPECT_TRUE(P->AutoSelect());
  EXPECT_FALSE(P->OnChange);
  // The column's own properties are left alone.
  EXPECT_TRUE(Source.GetReadOnly());
  EXPECT_TRUE(static_cast<bool>(Source.OnChange));
  TcxFilterTextEditHelper::Class()->WriteFilterValue(Edit.get(), &Source, Variant(String("Rome")));
  Variant V;
  String T;
  TcxFilterTextEditHelper::Class()->ReadFilterValue(Edit.get(), &Source, V, T);
  EXPECT_EQ(V.AsString(), "Rome");
  EXPECT_EQ(T, "Rome");
  EXPECT_FALSE(Fired);

  // With an in-place list the editor is the list's shared one.
  TcxInplaceEditList List;
  TcxCustomEdit* Shared = CreateFilterEditor(TcxFilterTextEditHelper::Class(), &Source, &List);
  EXPECT_EQ(CreateFilterEditor(TcxFilterTextEditHelper::Class(), &Source, &List), Shared);
  EXPECT_EQ(List.Count(), 1);
  // Spin editors keep their buttons, text editors lose theirs.
  auto SpinOwned = Make<TcxSpinEditProperties>();
  TcxSpinEditProperties& Spin = *SpinOwned;
  EXPECT_TRUE(TcxFilterSpinEditHelper::Class()->KeepsEditButtons(&Spin));
  EXPECT_FALSE(TcxFilterTextEditHelper::Class()->KeepsEditButtons(&Source));
}

TEST(FilterEditHelpers, ValidateFilterValue) {
  TcxCustomFilterEditHelperClass Helper = TcxFilterTextEditHelper::Class();
  struct Case {
    const char* Name;
    Variant Value;
    int Operator;
    TcxValueTypeClass Type;
    bool Raises;
    bool NullAfter;
  };
  const Case Cases[] = {
      {"empty text for a number becomes Null", Variant(String("")), fcoEqual, TcxIntegerValueType, false, true},
      {"letters for a number", Variant(String("abc")), fcoEqual, TcxIntegerValueType, true, false},
      {"pattern is never checked", Variant(String("a%")), fcoLike, TcxIntegerValueType, false, false},
      {"a number for a number", Variant(String("42")), fcoGreater, TcxIntegerValueType, false, false},
      {"empty text for a string stays", Variant(String("")), fcoEqual, TcxStringValueType, false, false},
      {"no type, no check", Variant(String("abc")), fcoEqual, nullptr, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Variant V = C.Value;
    if (C.Raises) {
      try {
        ValidateFilterValue(nullptr, V, C.Operator, Helper, C.Type);
        ADD_FAILURE() << "no error";
      } catch (const EcxFilterControlError& E) {
        EXPECT_EQ(E.Message(), "Invalid value");
      }
    } else {
      EXPECT_NO_THROW(ValidateFilterValue(nullptr, V, C.Operator, Helper, C.Type));
      EXPECT_EQ(V.IsNull(), C.NullAfter);
    }
  }
  // An accepted value is left converted to the type.
  Variant V(String("42"));
  ValidateFilterValue(nullptr, V, fcoEqual, Helper, TcxIntegerValueType);
  EXPECT_EQ(V.VType(), varInteger);
  EXPECT_EQ(V.AsInteger(), 42);
}

}  // namespace
