#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "platform/rtl/ResourceStrings.h"
#include "suite/data/cxTryFinally.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxSpinEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// The edit mask of a bound field.
class TFieldMaskProvider : public TcxCustomEditDefaultValuesProvider {
public:
  String DefaultEditMask() override { return "00-00"; }
};

class MaskEditTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxMaskEdit* Edit = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Errors;

  void SetUp() override {
    Application->SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Edit = new TcxMaskEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 160, 21);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override { Application->SetOnException(nullptr); }
  void Focus() {
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  void Type(const String& AText) {
    H.Type(AText);
    H.RunUntilIdle();
  }
  void Key(Word AKey, bool AShift = false, bool ACtrl = false) {
    H.Key(AKey, AShift, ACtrl);
    H.RunUntilIdle();
  }
};

TEST_F(MaskEditTest, PhoneMaskTakesDigitsAndSkipsLiterals) {
  Edit->Properties()->SetEditMask("(999) 000-0000;1;_");
  Focus();
  EXPECT_EQ(Edit->Text(), "(___) ___-____");
  Type("555x12a34567");
  EXPECT_EQ(Edit->Text(), "(555) 123-4567");
  // Backspace takes the last digit back to a blank; the value keeps the literals.
  Key(VK_BACK);
  EXPECT_EQ(Edit->Text(), "(555) 123-456_");
  Type("8");
  Key(VK_TAB);
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
  EXPECT_EQ(Edit->EditValue(), Variant(String("(555) 123-4568")));
  H.SaveScreen("mask_edit_phone.png");
}

// Each of the editors' texts has an identifier of its own, so a program that replaces one
// text in its string table (to translate it) changes that text only.
TEST(EditorTexts, EachTextHasAnIdentifierOfItsOwn) {
  const TResStringRec* texts[] = {
      &cxSEditInvalidRepositoryItem,   &cxSEditValidateErrorText,        &cxSEditValueOutOfBounds,
      &cxSEditNumericValueConvertError, &cxSEditCheckBoxChecked,         &cxSEditCheckBoxGrayed,
      &cxSEditCheckBoxUnchecked,        &scxSEditRepositoryTextItem,     &scxSEditRepositoryCheckBoxItem,
      &scxSEditRepositoryMaskItem,      &scxSEditInvalidValue,           &scxSEditRepositoryPopupItem,
      &scxSEditRepositoryMemoItem,      &cxSEditPopupCircularReferencingError, &scxSEditRepositoryCurrencyItem,
      &cxSEditInvalidNumericValue,
  };
  std::set<int> seen;
  for (const TResStringRec* t : texts) EXPECT_TRUE(seen.insert(t->Identifier).second) << t->Identifier << " " << t->Text;
}

TEST_F(MaskEditTest, ATranslatedMessageChangesThatMessageOnly) {
  SetResStringText(cxSEditPopupCircularReferencingError.Identifier, "不允许循环引用");
  SetResStringText(scxSEditInvalidValue.Identifier, "输入的值无效");
  TFinally restore{[] { RestoreResStringTexts(); }};
  Edit->Properties()->SetEditMask("(999) 000-0000;1;_");
  Focus();
  Type("555");
  Key(VK_TAB);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "输入的值无效");
  EXPECT_EQ(cxLoadResourceString(&cxSEditPopupCircularReferencingError), "不允许循环引用");
}

TEST_F(MaskEditTest, IncompletePictureIsRefusedOnLeaving) {
  Edit->Properties()->SetEditMask("(999) 000-0000;1;_");
  Focus();
  Type("555");
  Key(VK_TAB);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "The edit value is invalid");
  // With IgnoreMaskBlank an untouched mask is fine, a half-filled one is not.
  Errors.clear();
  Edit->Properties()->SetIgnoreMaskBlank(true);
  Edit->SetEditValue(Null());
  Focus();
  Key(VK_TAB);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(MaskEditTest, RegularExpressionMaskFiltersTypedCharacters) {
  Edit->Properties()->SetMaskKind(emkRegExpr);
  Edit->Properties()->SetEditMask("\\d{3}-[A-Z]+");
  Focus();
  H.Type("12x3-");
  H.RunUntilIdle();
  Type("AbC");
  EXPECT_EQ(Edit->Text(), "123-AC");
  Key(VK_BACK);
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(Edit->Text(), "123");
  Key(VK_TAB);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "The edit value is invalid");
}

TEST_F(MaskEditTest, InvalidExpressionIsRefusedAndNothingStored) {
  Edit->Properties()->SetMaskKind(emkRegExpr);
  Edit->Properties()->SetEditMask("\\d+");
  try {
    Edit->Properties()->SetEditMask("(\\d");
    FAIL() << "no error";
  } catch (const EcxMaskEditError& E) {
    EXPECT_EQ(E.Message().rfind("Regular expression errors:", 0), 0u) << E.Message();
  }
  EXPECT_EQ(Edit->Properties()->EditMask(), "\\d+");
}

TEST_F(MaskEditTest, BlankMaskBehavesAsTextEditor) {
  Edit->Properties()->SetEditMask("   ");
  EXPECT_FALSE(Edit->Properties()->IsMasked());
  Edit->Properties()->SetMaxLength(3);
  Edit->Properties()->LookupItems()->Add("Beijing");
  EXPECT_EQ(Edit->Properties()->GetMaxLength(), 3);
  EXPECT_TRUE(Edit->Properties()->UseLookupData());
  Focus();
  Type("abcdef");
  EXPECT_EQ(Edit->Text(), "abc");
  // Masked, the same settings are ignored.
  Edit->Properties()->SetEditMask("999");
  EXPECT_FALSE(Edit->Properties()->UseLookupData());
  Edit->Properties()->SetMaxLength(3);
  EXPECT_EQ(Edit->Properties()->GetMaxLength(), 0);
}

TEST_F(MaskEditTest, UnfocusedValueShowsBlanksOnlyWhenAsked) {
  Next->SetFocus();
  Edit->Properties()->SetEditMask("(999)");
  Edit->SetEditValue(Variant(String("12")));
  H.RunUntilIdle();
  // Unfocused, the blank character is not shown.
  EXPECT_EQ(Edit->Text(), "(12 )");
  Edit->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "(12_)");
}

TEST_F(MaskEditTest, ShiftDeleteWithoutSelectionIsBackspace) {
  Edit->Properties()->SetMaskKind(emkRegExpr);
  Edit->Properties()->SetEditMask("\\d+");
  Focus();
  Type("1234");
  Key(VK_LEFT);
  Key(VK_DELETE, true);
  EXPECT_EQ(Edit->Text(), "124");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "24");
}

TEST_F(MaskEditTest, CaseAndKindSettings) {
  TcxMaskEditProperties* P = Edit->Properties();
  P->SetCaseInsensitive(false);
  EXPECT_FALSE(P->CaseInsensitive());
  P->SetCharCase(ecUpperCase);
  EXPECT_TRUE(P->CaseInsensitive());
  P->SetCaseInsensitive(false);
  EXPECT_TRUE(P->CaseInsensitive());

  // The kind alone drops the picture mask; both in one assignment keep the new mask.
  Edit->Properties()->SetCharCase(ecNormal);
  Edit->Properties()->SetEditMask("999");
  Edit->Properties()->SetMaskKind(emkRegExpr);
  EXPECT_EQ(Edit->Properties()->EditMask(), "");
  auto Made = TcxCustomEditProperties::Create(TcxMaskEditProperties::StaticClass(), nullptr);
  auto* Source = static_cast<TcxMaskEditProperties*>(Made.get());
  Source->SetMaskKind(emkStandard);
  Source->SetEditMask("00-00");
  Edit->Properties()->Assign(Source);
  EXPECT_EQ(Edit->Properties()->MaskKind(), emkStandard);
  EXPECT_EQ(Edit->Properties()->EditMask(), "00-00");
  EXPECT_EQ(Edit->Mode()->Mask(), "00-00");
  EXPECT_TRUE(Edit->Properties()->ValidateOnEnter());
}

// A copy gives the target the source's length limit by the source's mask, not by the mask the
// target held before: one editor serves the masked and the unmasked columns of a filter in turn.
TEST(MaskEditProperties, ACopyKeepsTheLengthLimitOfAnUnmaskedSource) {
  struct {
    const char* Name;
    const char* TargetMask;
    const char* SourceMask;
  } cases[] = {
      {"masked target, unmasked source", "999", ""},
      {"unmasked target, unmasked source", "", ""},
      {"masked target, masked source", "999", "00-00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto S = TcxCustomEditProperties::Create(TcxMaskEditProperties::StaticClass(), nullptr);
    auto* Source = static_cast<TcxMaskEditProperties*>(S.get());
    Source->SetEditMask(c.SourceMask);
    Source->SetMaxLength(10);  // kept as 0 by a masked source
    auto T = TcxCustomEditProperties::Create(TcxMaskEditProperties::StaticClass(), nullptr);
    auto* Target = static_cast<TcxMaskEditProperties*>(T.get());
    Target->SetEditMask(c.TargetMask);
    Target->Assign(Source);
    EXPECT_EQ(Target->EditMask(), String(c.SourceMask));
    EXPECT_EQ(Target->GetMaxLength(), String(c.SourceMask).empty() ? 10 : 0);
  }
}

// A cell is shown through the settings alone: the shown text follows CaseInsensitive as it is
// now, also after the settings were already used to show a value.
TEST(MaskEditProperties, ShownTextsFollowTheCaseSettingAsItIsNow) {
  struct {
    const char* Name;
    bool CaseInsensitive;
    const char* Shown;
  } steps[] = {{"case-insensitive", true, "abc"}, {"case-sensitive", false, ""}, {"case-insensitive again", true, "abc"}};
  for (TcxEditMaskKind Kind : {emkRegExpr, emkRegExprEx}) {
    auto P = TcxCustomEditProperties::Create(TcxMaskEditProperties::StaticClass(), nullptr);
    auto* M = static_cast<TcxMaskEditProperties*>(P.get());
    M->SetMaskKind(Kind);
    M->SetEditMask("abc|xyz");  // nothing forced: both kinds show only what they accept
    for (const auto& s : steps) {
      SCOPED_TRACE(String(Kind == emkRegExpr ? "emkRegExpr " : "emkRegExprEx ") + s.Name);
      M->SetCaseInsensitive(s.CaseInsensitive);
      for (bool Focused : {true, false}) {
        Variant Shown;
        M->EditValueToDisplayValue(Variant(String("ABC")), Shown, Focused);
        EXPECT_EQ(VarToStr(Shown), String(s.Shown));
      }
    }
  }
}

TEST_F(MaskEditTest, RegisteredAsMaskEdit) {
  bool Found = false;
  for (int I = 0; I < GetRegisteredEditProperties()->Count(); ++I)
    if (GetRegisteredEditProperties()->Items(I) == TcxMaskEditProperties::StaticClass()) {
      Found = true;
      EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(I), "MaskEdit|Represents a generic masked edit control.");
    }
  EXPECT_TRUE(Found);
}

TEST_F(MaskEditTest, BoundFieldMaskServesABlankStandardMask) {
  TFieldMaskProvider Provider;
  TcxMaskEditProperties* P = Edit->Properties();
  P->SetDefaultValuesProvider(&Provider);
  EXPECT_EQ(P->EditMask(), "00-00");
  EXPECT_TRUE(P->IsMasked());
  // An own mask wins; an expression kind never takes the field's picture mask.
  P->SetEditMask("999");
  EXPECT_EQ(P->EditMask(), "999");
  P->SetEditMask("");
  P->SetMaskKind(emkRegExpr);
  EXPECT_EQ(P->EditMask(), "");
  EXPECT_FALSE(P->IsMasked());
  P->SetDefaultValuesProvider(nullptr);
}

TEST_F(MaskEditTest, ClipboardCharactersGoThroughThePaste) {
  Edit->Properties()->SetEditMask("00-00;1;_");
  Focus();
  Clipboard()->SetAsText("1234");
  Key('V', false, true);
  EXPECT_EQ(Edit->Text(), "12-34");
  Edit->SelectAll();
  Key('C', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "12-34");
}

// However the clipboard text comes in, the pasted characters overwrite as many positions and
// the block stands on the first input position after them.
TEST_F(MaskEditTest, APasteLeavesTheBlockAfterThePastedText) {
  Edit->Properties()->SetEditMask("99-99");
  Focus();
  struct Case {
    const char* Name;
    std::function<void()> Paste;
  } Cases[] = {
      {"Ctrl+V", [&] { Key('V', false, true); }},
      {"PasteFromClipboard", [&] { Edit->PasteFromClipboard(); }},
      {"SetSelText", [&] { Edit->SetSelText("12"); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Edit->SetEditValue(Null());
    Edit->SetSelStart(0);
    H.RunUntilIdle();
    Clipboard()->SetAsText("12");
    C.Paste();
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), "12-__");
    EXPECT_EQ(Edit->SelStart(), 3);
    EXPECT_EQ(Edit->SelLength(), 1);
  }
  // An expression mask goes on after the pasted text.
  Edit->Properties()->SetMaskKind(emkRegExpr);
  Edit->Properties()->SetEditMask("[a-c]\\d+");
  Type("b");
  Clipboard()->SetAsText("12");
  Edit->PasteFromClipboard();
  H.RunUntilIdle();
  Type("x3");
  EXPECT_EQ(Edit->Text(), "b123");
}

// The forced characters of an expression are typed for the user through the native edit;
// Backspace takes a typed character back together with them.
TEST_F(MaskEditTest, ForcedCharactersAreTypedForTheUser) {
  Edit->Properties()->SetMaskKind(emkRegExprEx);
  Edit->Properties()->SetEditMask("\\d\\d/\\d\\d");
  Focus();
  Type("12");
  EXPECT_EQ(Edit->Text(), "12/");
  Type("x34");
  EXPECT_EQ(Edit->Text(), "12/34");
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(Edit->Text(), "12/");
  Key(VK_BACK);
  EXPECT_EQ(Edit->Text(), "1");
}

}  // namespace

namespace {

// A mask set before the editor has a window leaves its empty value pending; a value the
// editor has come to hold since is never replaced by it on a later property change.
TEST(MaskEditPendingEmptyValue, AHeldValueOutlivesALaterPropertyChange) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  for (const char* Mask : {"!9999-99-99;1; ", "0000"}) {
    SCOPED_TRACE(Mask);
    auto* Edit = new TcxMaskEdit(Form.get());
    Edit->AfterConstruction();
    Edit->Properties()->SetEditMask(Mask);
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 160, 21);
    Form->Show();
    H.RunUntilIdle();
    Edit->SetEditValue(Variant(String("2003")));
    Edit->Properties()->SetReadOnly(true);
    EXPECT_EQ(VarToStr(Edit->EditValue()), "2003");
    Edit->Properties()->SetReadOnly(false);
    EXPECT_EQ(VarToStr(Edit->EditValue()), "2003");
    delete Edit;
  }
}

}  // namespace
