// The filter dialogs' operator codes, the per-editor helpers and the value check.
#include <gtest/gtest.h>

#include <memory>

#include "GridFixture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Harness.h"
#include "suite/data/cxDataStorage.h"
#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterControlUtils.h"

namespace {

// Properties made as the program makes them (constructed, then initialised).
template <class T>
std::unique_ptr<T> Make() {
  // Create returns an owning pointer to the base properties type, so release hands the object over
  // and the new unique_ptr<T> takes it. The static_cast is unchecked; it relies on
  // T::StaticClass() having asked Create for exactly this class.
  return std::unique_ptr<T>(static_cast<T*>(TcxCustomEditProperties::Create(T::StaticClass(), nullptr).release()));
}

// Builds a set by OR-ing one bit per operator code, so order and duplicates make no difference and
// an empty list gives 0. Codes({1, 2, 9, 10}) is the set with just those four bits, which can be
// compared directly with what a helper offers.
TcxFilterControlOperators Codes(std::initializer_list<int> AList) {
  TcxFilterControlOperators R = 0;
  for (int C : AList) R |= cxFilterOperatorBit(C);
  return R;
}

// Runs a sample of codes through text, kind and back to code. Two pairs share a kind: 1 and 9 both
// map to fokEqual, 2 and 10 both to fokNotEqual, so the way back needs a second input to tell them
// apart.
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
    // Adds the code to any failure message, since all rows fail on the same source lines.
    SCOPED_TRACE(C.Code);
    EXPECT_EQ(GetFilterOperatorDisplayText(C.Code), C.Text);
    EXPECT_EQ(FilterOperatorToKind(C.Code), C.Kind);
    // Back from the kind: the blank tests come back only with a Null value.
    const bool Blank = C.Code == 9 || C.Code == 10;
    // Code 9 gives fokEqual and Blank is true, so the result must be 9 again; code 1 gives the
    // same kind with Blank false and must return 1.
    EXPECT_EQ(FilterOperatorFromKind(C.Kind, Blank), C.Code);
  }
  // 0 and 27 lie just outside the codes 1 to 26, and an unknown code yields empty text instead of
  // an error.
  EXPECT_EQ(GetFilterOperatorDisplayText(0), "");
  EXPECT_EQ(GetFilterOperatorDisplayText(27), "");
  // The kind lookup has no "unknown" result for code 0: it falls back to fokEqual, so a caller
  // can't detect a bad code from the kind.
  EXPECT_EQ(FilterOperatorToKind(0), fokEqual);
  // Only equals/does not equal turn into the blank tests for a Null value.
  EXPECT_EQ(FilterOperatorFromKind(fokLess, true), 3);
  EXPECT_EQ(FilterOperatorFromKind(fokEqual, false), 1);
  EXPECT_EQ(FilterOperatorFromKind(fokNotEqual, true), 10);
}

// Looks helpers up by properties class alone, without creating any properties or editor. The test
// registers nothing itself, so it depends on the controller already holding the registrations when
// it is first asked.
TEST(FilterEditHelpers, RegistryFindsHelperThroughParentClass) {
  TcxFilterEditsController* C = FilterEditsController();
  struct Case { TClass Properties; TcxCustomFilterEditHelperClass Helper; };
  const Case Cases[] = {
      {TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class()},
      {TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Class()},
      {TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Class()},
      {TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class()},
      {TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Class()},
      {TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::Class()},
      {TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Class()},
      {TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::Class()},
      {TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::Class()},
      {TcxImageComboBoxProperties::StaticClass(), TcxFilterImageComboBoxHelper::Class()},
      {TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Class()},
      {TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::Class()},
      {TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::Class()},
      {TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::Class()},
      {TcxLookupComboBoxProperties::StaticClass(), TcxFilterLookupComboBoxHelper::Class()},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Properties->Name);
    // Helpers are compared as class references, so a parent's helper returned in place of the
    // class's own would fail here, even if both behaved alike.
    EXPECT_EQ(C->FindHelper(K.Properties), K.Helper);
  }
  // The popup editor has no helper of its own: it finds the one of its nearest registered
  // ancestor of its parent (the masked editor's).
  EXPECT_EQ(C->FindHelper(TcxPopupEditProperties::StaticClass()), TcxFilterMaskEditHelper::Class());
  // A class whose parent has no registered ancestor finds none.
  EXPECT_EQ(C->FindHelper(TcxCustomEditProperties::StaticClass()), nullptr);
  // A null class is a permitted argument and ends the search with no helper, so callers must check
  // the result before using it.
  EXPECT_EQ(C->FindHelper(nullptr), nullptr);
}

// The offered set depends on the helper, on the properties instance and on the extended flag. The
// masked rows show the second: the same helper class gives a smaller set once an edit mask is set.
TEST(FilterEditHelpers, OfferedOperatorSets) {
  auto TextOwned = Make<TcxTextEditProperties>();
  // The reference is a shorthand for the object held by the unique_ptr beside it; the owner must
  // stay in scope as long as the table below uses its address.
  TcxTextEditProperties& Text = *TextOwned;
  auto MemoOwned = Make<TcxMemoProperties>();
  TcxMemoProperties& Memo = *MemoOwned;
  auto SpinOwned = Make<TcxSpinEditProperties>();
  TcxSpinEditProperties& Spin = *SpinOwned;
  auto CheckOwned = Make<TcxCheckBoxProperties>();
  TcxCheckBoxProperties& Check = *CheckOwned;
  auto ComboOwned = Make<TcxComboBoxProperties>();
  TcxComboBoxProperties& Combo = *ComboOwned;
  auto Mask = Make<TcxMaskEditProperties>();
  auto Masked = Make<TcxMaskEditProperties>();
  // Same class as the unmasked object above, differing in the mask alone. Text entry without a
  // mask offers codes 1 to 10; with it, 7 and 8 (like and not like) drop out.
  Masked->SetEditMask("(999) 000-0000;1;_");
  auto MaskedCombo = Make<TcxComboBoxProperties>();
  // A combo box inherits the mask behaviour: through its own helper it must arrive at the same
  // reduced set as the masked editor.
  MaskedCombo->SetEditMask("000;1;_");
  auto Calc = Make<TcxCalcEditProperties>();
  auto Currency = Make<TcxCurrencyEditProperties>();
  auto Date = Make<TcxDateEditProperties>();
  auto Image = Make<TcxImageComboBoxProperties>();
  auto Radio = Make<TcxRadioGroupProperties>();
  auto Mru = Make<TcxMRUEditProperties>();
  auto Link = Make<TcxHyperLinkEditProperties>();
  auto Lookup = Make<TcxLookupComboBoxProperties>();
  // This is the range 1 to 10 without the two pattern operators 7 and 8; the blank tests 9 and 10
  // remain.
  const TcxFilterControlOperators Numeric = Codes({1, 2, 3, 4, 5, 6, 9, 10});
  // The extended form adds 11 to 14, which include between and not in, but still leaves out 7 and
  // 8.
  const TcxFilterControlOperators NumericExtended = Codes({1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14});
  // Basic is the expected set when the extended flag is false, Extended when it is true.
  // Properties is a borrowed pointer to one of the objects above, so the table owns nothing.
  struct Case {
    const char* Name;
    TcxCustomFilterEditHelperClass Helper;
    TcxCustomEditProperties* Properties;
    TcxFilterControlOperators Basic, Extended;
  };
  // Rows differ mainly in what the extended flag adds. Memo, check and lookup gain nothing; the
  // image combo and radio group gain 13 and 14; the date row gains 11 to 26, which takes in the
  // relative dates such as yesterday and next year.
  const Case Cases[] = {
      {"text", TcxFilterTextEditHelper::Class(), &Text, cxFilterOperatorRange(1, 10),
       cxFilterOperatorRange(1, 14)},
      {"combo", TcxFilterComboBoxHelper::Class(), &Combo, cxFilterOperatorRange(1, 10),
       cxFilterOperatorRange(1, 14)},
      {"memo", TcxFilterMemoHelper::Class(), &Memo, Codes({7, 8, 9, 10}), Codes({7, 8, 9, 10})},
      {"spin", TcxFilterSpinEditHelper::Class(), &Spin, Codes({1, 2, 3, 4, 5, 6, 9, 10}),
       Codes({1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14})},
      {"check", TcxFilterCheckBoxHelper::Class(), &Check, Codes({1, 2, 9, 10}), Codes({1, 2, 9, 10})},
      {"mask, no mask", TcxFilterMaskEditHelper::Class(), Mask.get(), cxFilterOperatorRange(1, 10),
       cxFilterOperatorRange(1, 14)},
      {"mask, masked", TcxFilterMaskEditHelper::Class(), Masked.get(), Numeric, NumericExtended},
      {"combo, masked", TcxFilterComboBoxHelper::Class(), MaskedCombo.get(), Numeric, NumericExtended},
      {"calc", TcxFilterCalcEditHelper::Class(), Calc.get(), Numeric, NumericExtended},
      {"currency", TcxFilterCurrencyEditHelper::Class(), Currency.get(), Numeric, NumericExtended},
      {"date", TcxFilterDateEditHelper::Class(), Date.get(), Numeric,
       Numeric | cxFilterOperatorRange(11, 26)},
      {"image combo", TcxFilterImageComboBoxHelper::Class(), Image.get(), Codes({1, 2, 9, 10}),
       Codes({1, 2, 9, 10, 13, 14})},
      {"radio group", TcxFilterRadioGroupHelper::Class(), Radio.get(), Codes({1, 2, 9, 10}),
       Codes({1, 2, 9, 10, 13, 14})},
      {"mru", TcxFilterMRUEditHelper::Class(), Mru.get(), cxFilterOperatorRange(1, 10), cxFilterOperatorRange(1, 14)},
      {"hyperlink", TcxFilterHyperLinkEditHelper::Class(), Link.get(), cxFilterOperatorRange(1, 10),
       cxFilterOperatorRange(1, 14)},
      {"lookup", TcxFilterLookupComboBoxHelper::Class(), Lookup.get(), Codes({1, 2, 9, 10}), Codes({1, 2, 9, 10})},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Both flag values are asked of the same properties object, so a helper that kept state from
    // the first call would show up in the second.
    EXPECT_EQ(C.Helper->OfferedOperators(C.Properties, false), C.Basic);
    EXPECT_EQ(C.Helper->OfferedOperators(C.Properties, true), C.Extended);
  }
}

// A check box column is filtered through a combo box with two items. The test follows the values
// both ways: a stored value selects an item, and reading turns the selected item back into the
// stored value plus its caption.
TEST(FilterEditHelpers, CheckBoxColumnIsAFixedListCheckedFirst) {
  // Declared ahead of the editor, so it is destroyed after it, as locals go in reverse order. The
  // other tests that create editors keep the same order.
  THarness H;
  auto CheckOwned = Make<TcxCheckBoxProperties>();
  TcxCheckBoxProperties& Check = *CheckOwned;
  // Stored values and captions are deliberately different, Y against Yes, so a helper that mixed
  // up value and display text could not pass.
  Check.SetValueChecked(Variant(String("Y")));
  Check.SetValueUnchecked(Variant(String("N")));
  Check.SetDisplayChecked("Yes");
  Check.SetDisplayUnchecked("No");
  TcxCustomFilterEditHelperClass Helper = TcxFilterCheckBoxHelper::Class();
  // Called without an in-place list, CreateFilterEditor leaves the new editor to the caller, so it
  // goes straight into a unique_ptr.
  std::unique_ptr<TcxCustomEdit> Edit(CreateFilterEditor(Helper, &Check));
  auto* Combo = dynamic_cast<TcxComboBox*>(Edit.get());
  // Must be an ASSERT: the lines below dereference Combo, and an EXPECT would carry on with a null
  // pointer.
  ASSERT_NE(Combo, nullptr);
  auto* P = static_cast<TcxCustomComboBoxProperties*>(Combo->Properties());
  ASSERT_EQ(P->Items()->Count(), 2);
  EXPECT_EQ(P->Items()->Strings(0), "Yes");
  EXPECT_EQ(P->Items()->Strings(1), "No");
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(Helper->ShowsDisplayText());

  // Written goes into the editor, Index is the item it should select, and Read and Text are what
  // should come back out.
  struct Case { Variant Written; int Index; Variant Read; const char* Text; };
  const Case Cases[] = {
      {Variant(String("Y")), 0, Variant(String("Y")), "Yes"},
      {Variant(String("N")), 1, Variant(String("N")), "No"},
      {Variant(String("?")), -1, Variant::NullValue(), ""},  // grayed selects nothing
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Index);
    // One editor serves all rows, so a row also has to replace the selection left by the one
    // before. Writing "?" follows "N", which left index 1, and must bring it to -1.
    Helper->WriteFilterValue(Edit.get(), &Check, C.Written);
    EXPECT_EQ(Combo->ItemIndex(), C.Index);
    // Fresh variables for each row, so a read that failed to set its outputs could not pass on the
    // previous row's results.
    Variant V;
    String T;
    Helper->ReadFilterValue(Edit.get(), &Check, V, T);
    EXPECT_TRUE(cxVarEqualsExact(V, C.Read));
    EXPECT_EQ(T, C.Text);
  }
}

// Like the check box case, but the list comes from the column's own items and an unmatched value
// has a different outcome: the column's default value and caption come back, not Null and empty
// text.
TEST(FilterEditHelpers, RadioGroupColumnIsAFixedListOfItsCaptions) {
  THarness H;
  auto Radio = Make<TcxRadioGroupProperties>();
  const char* Captions[] = {"单人间", "双人间", "套房"};
  for (int I = 0; I < 3; ++I) {
    TcxRadioGroupItem* Item = Radio->RadioItems()->Add();
    Item->SetCaption(Captions[I]);
    // The values become 10, 20 and 30, which can't be confused with the item indexes 0 to 2.
    Item->SetValue(Variant(10 * (I + 1)));
  }
  // 0 is not the value of any item, so reading 0 back can only mean the default was used.
  Radio->SetDefaultValue(Variant(0));
  Radio->SetDefaultCaption("未定");
  TcxCustomFilterEditHelperClass Helper = TcxFilterRadioGroupHelper::Class();
  std::unique_ptr<TcxCustomEdit> Edit(CreateFilterEditor(Helper, Radio.get()));
  auto* Combo = dynamic_cast<TcxComboBox*>(Edit.get());
  ASSERT_NE(Combo, nullptr);
  auto* P = static_cast<TcxCustomComboBoxProperties*>(Combo->Properties());
  ASSERT_EQ(P->Items()->Count(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(P->Items()->Strings(I), Captions[I]);
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(Helper->ShowsDisplayText());
  struct Case { Variant Written; int Index; int Read; const char* Text; };
  const Case Cases[] = {
      {Variant(20), 1, 20, "双人间"},
      {Variant(30), 2, 30, "套房"},
      {Variant(99), -1, 0, "未定"},  // no such item: the default value and caption
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Index);
    // Writing 20 selects index 1 and reads back 20 with the second caption. Writing 99 matches no
    // item, so the index is -1 and the read gives 0 with the default caption.
    Helper->WriteFilterValue(Edit.get(), Radio.get(), C.Written);
    EXPECT_EQ(Combo->ItemIndex(), C.Index);
    Variant V;
    String T;
    Helper->ReadFilterValue(Edit.get(), Radio.get(), V, T);
    EXPECT_EQ(V.AsInteger(), C.Read);
    EXPECT_EQ(T, C.Text);
  }
}

// For several editor kinds the pattern is the same: give the column's properties settings unsuited
// to filtering, create the filter editor, then check that its own properties were changed. Where
// the column's object is checked again, it must have kept its settings.
TEST(FilterEditHelpers, EditorKindsAreSetUpForFiltering) {
  THarness H;
  // Date: clear and today buttons, a wrong date becomes Null, times are kept.
  auto Date = Make<TcxDateEditProperties>();
  // Both settings start as the opposite of what the filter editor must end up with, so the checks
  // below can't pass merely because a value was copied across.
  Date->SetDateOnError(deToday);
  Date->SetSaveTime(false);
  std::unique_ptr<TcxCustomEdit> DateEdit(CreateFilterEditor(TcxFilterDateEditHelper::Class(), Date.get()));
  auto* D = dynamic_cast<TcxDateEditProperties*>(DateEdit->Properties());
  ASSERT_NE(dynamic_cast<TcxDateEdit*>(DateEdit.get()), nullptr);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->DateOnError(), deNull);
  EXPECT_EQ(D->InputKind(), ikRegExpr);
  EXPECT_TRUE(D->SaveTime());
  // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // comma in the set would otherwise split the macro's arguments.
  EXPECT_TRUE(D->DateButtons() == (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(Date->DateOnError(), deToday);  // the column's own are left alone
  // Currency: no limits, empty allowed.
  auto Currency = Make<TcxCurrencyEditProperties>();
  // A range of 10 to 20 on the column would keep a user from filtering on 5 or 25. In the filter
  // editor both bounds must read 0.
  Currency->SetMinValue(10);
  Currency->SetMaxValue(20);
  Currency->SetNullable(false);
  Currency->SetNullString("-");
  std::unique_ptr<TcxCustomEdit> CurrencyEdit(CreateFilterEditor(TcxFilterCurrencyEditHelper::Class(), Currency.get()));
  auto* C = dynamic_cast<TcxCurrencyEditProperties*>(CurrencyEdit->Properties());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetMinValue(), 0);
  EXPECT_EQ(C->GetMaxValue(), 0);
  EXPECT_TRUE(C->Nullable());
  EXPECT_EQ(C->NullString(), "");
  // Calculator closes at once; image combo is a fixed list that drops at once with descriptions.
  auto Calc = Make<TcxCalcEditProperties>();
  std::unique_ptr<TcxCustomEdit> CalcEdit(CreateFilterEditor(TcxFilterCalcEditHelper::Class(), Calc.get()));
  ASSERT_NE(dynamic_cast<TcxCalcEdit*>(CalcEdit.get()), nullptr);
  // The static_cast relies on the assertion just above, which has established the editor's class.
  EXPECT_TRUE(static_cast<TcxCalcEditProperties*>(CalcEdit->Properties())->QuickClose());
  auto Image = Make<TcxImageComboBoxProperties>();
  Image->SetShowDescriptions(false);
  Image->SetImmediateDropDown(false);
  std::unique_ptr<TcxCustomEdit> ImageEdit(CreateFilterEditor(TcxFilterImageComboBoxHelper::Class(), Image.get()));
  auto* I = dynamic_cast<TcxImageComboBoxProperties*>(ImageEdit->Properties());
  ASSERT_NE(dynamic_cast<TcxImageComboBox*>(ImageEdit.get()), nullptr);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(I->ImmediateDropDown());
  EXPECT_TRUE(I->ShowDescriptions());
  // A regular-expression mask becomes the extended kind; a masked editor does not auto-select.
  auto Mask = Make<TcxMaskEditProperties>();
  Mask->SetMaskKind(emkRegExpr);
  Mask->SetEditMask("[A-Z]{3}");
  std::unique_ptr<TcxCustomEdit> MaskEdit(CreateFilterEditor(TcxFilterMaskEditHelper::Class(), Mask.get()));
  auto* M = dynamic_cast<TcxMaskEditProperties*>(MaskEdit->Properties());
  ASSERT_NE(dynamic_cast<TcxMaskEdit*>(MaskEdit.get()), nullptr);
  ASSERT_NE(M, nullptr);
  // The kind changes on the editor's properties alone; the column's object is checked below and
  // must still hold emkRegExpr.
  EXPECT_EQ(M->MaskKind(), emkRegExprEx);
  EXPECT_FALSE(M->AutoSelect());
  EXPECT_EQ(Mask->MaskKind(), emkRegExpr);
  // The MRU button goes; the hyperlink column gets a hyperlink editor.
  auto Mru = Make<TcxMRUEditProperties>();
  EXPECT_FALSE(TcxFilterMRUEditHelper::Class()->KeepsEditButtons(Mru.get()));
  // The same MRU properties give the opposite answer through the combo helper, so the decision
  // belongs to the helper class and not to the properties passed in.
  EXPECT_TRUE(TcxFilterComboBoxHelper::Class()->KeepsEditButtons(Mru.get()));
  auto Link = Make<TcxHyperLinkEditProperties>();
  std::unique_ptr<TcxCustomEdit> LinkEdit(CreateFilterEditor(TcxFilterHyperLinkEditHelper::Class(), Link.get()));
  EXPECT_NE(dynamic_cast<TcxHyperLinkEdit*>(LinkEdit.get()), nullptr);
  // A combo column's own button picture is not taken over: the filter's button is the arrow.
  auto Combo = Make<TcxComboBoxProperties>();
  TBitmap Glyph(8, 8);
  Glyph.Canvas()->Brush()->SetColor(clRed);
  Glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
  Combo->SetButtonGlyph(&Glyph);
  // Confirms the starting point. Without it, the later check that the filter editor has no glyph
  // would also pass if the picture had never been set.
  ASSERT_TRUE(Combo->HasButtonGlyph());
  std::unique_ptr<TcxCustomEdit> ComboEdit(CreateFilterEditor(TcxFilterComboBoxHelper::Class(), Combo.get()));
  auto* CP = dynamic_cast<TcxComboBoxProperties*>(ComboEdit->Properties());
  ASSERT_NE(CP, nullptr);
  EXPECT_FALSE(CP->HasButtonGlyph());
  EXPECT_EQ(CP->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_TRUE(Combo->HasButtonGlyph());
}

// Covers what is common to filter editors: neutral settings, no column event handlers, a value
// that survives writing and reading, and sharing through an in-place list.
TEST(FilterEditHelpers, EditorPreparedForFiltering) {
  THarness H;
  auto SourceOwned = Make<TcxTextEditProperties>();
  TcxTextEditProperties& Source = *SourceOwned;
  Source.SetReadOnly(true);
  Source.SetBeepOnError(true);
  Source.SetValidateOnEnter(false);
  bool Fired = false;
  // The handler records a call by reference, so one flag shows at the end whether any work on the
  // filter editor reached the column's event.
  Source.OnChange = [&](TObject*) { Fired = true; };
  std::unique_ptr<TcxCustomEdit> Edit(CreateFilterEditor(TcxFilterTextEditHelper::Class(), &Source));
  ASSERT_NE(dynamic_cast<TcxTextEdit*>(Edit.get()), nullptr);
  TcxCustomEditProperties* P = Edit->Properties();
  EXPECT_FALSE(P->GetReadOnly());
  EXPECT_FALSE(P->BeepOnError());
  EXPECT_TRUE(P->ValidateOnEnter());
  EXPECT_TRUE(P->AutoSelect());
  // An inherited handler would run the column's code whenever a filter value was typed or written,
  // so the editor's properties must have none.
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
  // Checked after the write and read above, since writing a value is the step that could have
  // raised the change event.
  EXPECT_FALSE(Fired);

  // With an in-place list the editor is the list's shared one.
  TcxInplaceEditList List;
  // Kept as a plain pointer, unlike the editors above: with a list passed in, the editor belongs
  // to the list and must not be deleted by the caller.
  TcxCustomEdit* Shared = CreateFilterEditor(TcxFilterTextEditHelper::Class(), &Source, &List);
  // A second request with the same helper and properties must return the same object, not a new
  // one, so the count below stays at 1.
  EXPECT_EQ(CreateFilterEditor(TcxFilterTextEditHelper::Class(), &Source, &List), Shared);
  EXPECT_EQ(List.Count(), 1);
  // Spin editors keep their buttons, text editors lose theirs.
  auto SpinOwned = Make<TcxSpinEditProperties>();
  TcxSpinEditProperties& Spin = *SpinOwned;
  EXPECT_TRUE(TcxFilterSpinEditHelper::Class()->KeepsEditButtons(&Spin));
  EXPECT_FALSE(TcxFilterTextEditHelper::Class()->KeepsEditButtons(&Source));

  // A time filter editor is a time editor that starts at midnight of day 0.
  auto TimeOwned = Make<TcxTimeEditProperties>();
  std::unique_ptr<TcxCustomEdit> TimeEdit(CreateFilterEditor(TcxFilterTimeEditHelper::Class(), TimeOwned.get()));
  auto* T0 = dynamic_cast<TcxTimeEdit*>(TimeEdit.get());
  ASSERT_NE(T0, nullptr);
  // The type is checked as well as the number, because 0.0 alone would not show that the value is
  // a date.
  EXPECT_EQ(T0->GetEditValue().VType(), varDate);
  EXPECT_EQ(T0->GetEditValue().AsDouble(), 0.0);
}

// The check depends on the operator, the helper and the column's value type together. It takes the
// value by reference and may change it: empty text for a number turns into Null, and accepted text
// is converted.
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
  // The rows vary one condition at a time. "abc" raises for an integer type but passes when there
  // is no type, and "a%" passes for the same integer type because the operator is like. Empty text
  // becomes Null for the integer type and stays as it is for the string type.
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
    // A copy is needed because the table is const and the check writes to its argument.
    Variant V = C.Value;
    if (C.Raises) {
      // Written out instead of using EXPECT_THROW so the message can be compared too. ADD_FAILURE
      // is reached only when the call returns normally.
      try {
        ValidateFilterValue(nullptr, V, C.Operator, Helper, C.Type);
        ADD_FAILURE() << "no error";
      } catch (const EcxFilterControlError& E) {
        EXPECT_EQ(E.Message(), "Invalid value");
      }
    } else {
      EXPECT_NO_THROW(ValidateFilterValue(nullptr, V, C.Operator, Helper, C.Type));
      // NullAfter matters only for rows that do not raise; in the raising row it is never read.
      EXPECT_EQ(V.IsNull(), C.NullAfter);
    }
  }
  // An accepted value is left converted to the type.
  Variant V(String("42"));
  ValidateFilterValue(nullptr, V, fcoEqual, Helper, TcxIntegerValueType);
  // The text "42" went in, so the type shows that the variable itself was replaced by an integer
  // and not just tested for being convertible.
  EXPECT_EQ(V.VType(), varInteger);
  EXPECT_EQ(V.AsInteger(), 42);
}

// A lookup column over the tours table: keys are the Ids, the list shows the names.
class FilterLookupHelperTest : public gridtest::GridFixture {
protected:
  // Initialised with the fixture object, so it exists before SetUp runs. As a member of the
  // derived class it is also destroyed before the base fixture's members.
  std::unique_ptr<TcxLookupComboBoxProperties> Lookup = Make<TcxLookupComboBoxProperties>();
  void SetUp() override {
    // The tours are set up before the query is opened and the lookup is attached to the source.
    // The test looks for key 3, so the count here must not fall below 3.
    OpenTours(4);
    Query->Open();
    Lookup->SetKeyFieldNames("Id");
    Lookup->SetListFieldNames("Name");
    Lookup->SetListSource(&Source);
    // From here on, the list style and the three flags are set opposite to what the filter editor
    // should have, so the test can see them being changed.
    Lookup->SetDropDownListStyle(lsEditList);
    Lookup->SetIncrementalFiltering(false);
    Lookup->SetDropDownSizeable(false);
    Lookup->SetDropDownAutoSize(false);
  }
};

// Goes the whole way for a lookup column: registry, editor, overridden settings, then a key
// written and read back with its display text. The helper is found from the instance's class, as
// in code that has just a column's properties at hand.
TEST_F(FilterLookupHelperTest, KeysInAFixedListShownByTheirLookupText) {
  TcxCustomFilterEditHelperClass Helper = FilterEditsController()->FindHelper(Lookup->ClassType());
  ASSERT_EQ(Helper, TcxFilterLookupComboBoxHelper::Class());
  std::unique_ptr<TcxCustomEdit> Edit(CreateFilterEditor(Helper, Lookup.get()));
  ASSERT_NE(dynamic_cast<TcxLookupComboBox*>(Edit.get()), nullptr);
  auto* P = dynamic_cast<TcxLookupComboBoxProperties*>(Edit->Properties());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(P->DropDownAutoSize());
  EXPECT_TRUE(P->DropDownSizeable());
  EXPECT_TRUE(P->IncrementalFiltering());
  // While the behaviour settings are replaced, the key field has to be carried over from the
  // column, as the editor needs it to match a filter value to a row.
  EXPECT_EQ(P->KeyFieldNames(), "Id");
  EXPECT_EQ(Lookup->DropDownListStyle(), lsEditList);  // the column's own are left alone

  // The key goes in and comes out with the name the lookup shows for it.
  Helper->WriteFilterValue(Edit.get(), Lookup.get(), Variant(3));
  Variant V;
  String T;
  Helper->ReadFilterValue(Edit.get(), Lookup.get(), V, T);
  EXPECT_EQ(V.AsInteger(), 3);
  EXPECT_EQ(T, "Tour 3");
  // Any value passes the check, whatever the column's type.
  Variant Odd(String("abc"));
  // The text helper raises an error for this same value and type, so the difference comes from the
  // lookup helper alone. The value must also come through unconverted, still the text "abc".
  EXPECT_NO_THROW(ValidateFilterValue(nullptr, Odd, fcoEqual, Helper, TcxIntegerValueType));
  EXPECT_EQ(Odd.AsString(), "abc");
}

}  // namespace
