#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/editors/ListRowText.h"

namespace {

class TextEditTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxTextEdit* Edit = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    Edit = new TcxTextEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 100, 100, 21);
    Form->Show();
    H.RunUntilIdle();
  }
  TPoint At(int X, int Y) { return Edit->ClientToScreen({X, Y}); }
  void Focus() {
    H.Click(At(20, 8));
    H.RunUntilIdle();
  }
};

TEST_F(TextEditTest, TypingChangesTextValueAndFiresChangeEvents) {
  int Changes = 0, ValueChanges = 0;
  Edit->Properties()->OnChange = [&](TObject*) { ++Changes; };
  Edit->Properties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
  Focus();
  ASSERT_TRUE(Edit->Focused());
  H.Type("abc");
  H.RunUntilIdle();
  // Typing changes the text; the value follows when the text is validated.
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_TRUE(Edit->EditModified());
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(ValueChanges, 0);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Next->Focused());
  EXPECT_FALSE(Edit->EditModified());
  EXPECT_EQ(Edit->EditValue(), Variant("abc"));
  EXPECT_EQ(ValueChanges, 1);
}

}  // namespace

namespace {

// Text properties whose editing style a test chooses (the list styles belong to drop-down kinds).
TcxTextEditingStyle GStyle = tesEdit;
class TListProperties : public TcxTextEditProperties {
  TRAVEL_CLASS(TListProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxTextEditingStyle GetEditingStyle() override { return GStyle; }
};
class TListEdit : public TcxTextEdit {
  TRAVEL_CLASS(TListEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  TClass GetPropertiesClass() override { return TListProperties::StaticClass(); }
};
TRAVEL_IMPLEMENT_CLASS(TListProperties, TcxTextEditProperties)
TRAVEL_IMPLEMENT_CLASS(TListEdit, TcxTextEdit)

class LookupTest : public TextEditTest {
public:
  TListEdit* List = nullptr;
  void MakeList(TcxTextEditingStyle AStyle, std::initializer_list<const char*> Items, bool Kept = true) {
    GStyle = AStyle;
    List = new TListEdit(Form.get());
    List->AfterConstruction();
    List->SetParent(Form.get());
    List->SetBounds(200, 10, 150, 21);
    List->Properties()->SetFindSelectionKept(Kept);
    for (const char* I : Items) List->Properties()->LookupItems()->Add(I);
    H.RunUntilIdle();
    H.Click(List->ClientToScreen({20, 8}));
    H.RunUntilIdle();
  }
  void TearDown() override {
    GStyle = tesEdit;
    TextEditTest::TearDown();
  }
  String Selected(TcxCustomTextEdit* E) {
    auto* I = E->InnerTextEdit();
    return I->GetSelText();
  }
};

// Ctrl+A selects the whole text of the suite's text editor and memo, wherever the caret
// stood; what is typed next replaces it.
TEST_F(TextEditTest, CtrlASelectsTheWholeTextOfTheTextEditorAndTheMemo) {
  auto* memo = new TcxMemo(Form.get());
  memo->AfterConstruction();
  memo->SetParent(Form.get());
  memo->SetBounds(10, 150, 200, 90);
  H.RunUntilIdle();
  struct {
    const char* Name;
    TcxCustomTextEdit* Editor;
    const char* Text;
    int Length;
  } cases[] = {{"text edit", Edit, "北京上海", 4}, {"memo", memo, "北京\r\n上海", 6}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Editor->SetText(c.Text);
    H.Click(c.Editor->ClientToScreen({20, 8}));
    H.RunUntilIdle();
    IcxInnerTextEdit* inner = c.Editor->InnerTextEdit();
    ASSERT_NE(inner, nullptr);
    inner->SetSelStart(2);
    inner->SetSelLength(0);
    H.Key('A', false, true);
    H.RunUntilIdle();
    EXPECT_EQ(inner->GetSelStart(), 0);
    EXPECT_EQ(inner->GetSelLength(), c.Length);
    H.Type("杭州");
    H.RunUntilIdle();
    EXPECT_EQ(c.Editor->Text(), "杭州");
  }
}

TEST_F(TextEditTest, PasteIsCutToMaxLength) {
  Edit->Properties()->SetMaxLength(5);
  Focus();
  struct Case {
    const char* Text;
    int Caret;
    const char* Paste;
    const char* Result;
    int ResultCaret;
  } Cases[] = {{"abcde", 5, "xy", "abcde", 5}, {"abc", 2, "xyz", "abxyz", 5}, {"", 0, "1234567", "12345", 5}};
  for (const Case& C : Cases) {
    Edit->SetText(C.Text);
    Edit->InnerTextEdit()->SetSelStart(C.Caret);
    Clipboard()->SetAsText(C.Paste);
    H.Key('V', false, true);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), C.Result) << C.Text << " + " << C.Paste;
    EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), C.ResultCaret) << C.Text;
  }
}

TEST_F(TextEditTest, RightAlignedTextIsDrawnUntilTheEditorHasTheFocus) {
  Edit->Properties()->Alignment()->SetHorz(taRightJustify);
  Edit->SetText("42");
  Next->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->IsInnerEditShown());
  EXPECT_FALSE(Edit->InnerTextEdit()->InnerWindow()->Visible());
  EXPECT_EQ(Edit->TextViewInfo()->Text, "42");
  EXPECT_TRUE(Edit->TextViewInfo()->TextLayoutFlags & cxtfRight);
  Focus();
  EXPECT_TRUE(Edit->IsInnerEditShown());
  EXPECT_TRUE(Edit->InnerTextEdit()->InnerWindow()->Visible());
}

TEST_F(TextEditTest, WindowTextMessagesGoThroughTheEditingText) {
  Edit->SetText("Tokyo");
  char Buffer[8] = "zzzzzzz";
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETTEXT, 1, reinterpret_cast<LPARAM>(Buffer)), 0);
  EXPECT_EQ(Buffer[0], '\0');
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(Buffer)), 3);
  EXPECT_STREQ(Buffer, "Tok");
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(Buffer)), 0);
  const char* NewText = "Kyoto";
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NewText)), 1);
  EXPECT_EQ(Edit->EditValue(), Variant("Kyoto"));
}

// A buffer too short for the whole text takes whole characters only: a Chinese character is
// never cut in two.
TEST_F(TextEditTest, WindowTextCopiedIntoAShortBufferEndsOnAWholeCharacter) {
  Edit->SetText("\xE5\x8C\x97\xE4\xBA\xAC");  // 北京
  struct {
    int Size;
    int Copied;
    const char* Text;
  } Cases[] = {{3, 0, ""}, {4, 3, "\xE5\x8C\x97"}, {6, 3, "\xE5\x8C\x97"}, {7, 6, "\xE5\x8C\x97\xE4\xBA\xAC"}};
  for (const auto& C : Cases) {
    char Buffer[16] = "zzzzzzzzzzzzzzz";
    EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETTEXT, WPARAM(C.Size), reinterpret_cast<LPARAM>(Buffer)), C.Copied)
        << C.Size;
    EXPECT_STREQ(Buffer, C.Text) << C.Size;
  }
}

// A key handler may free the editor (a form closing on a key, say): the inner edit that

// An Enter that nothing takes (no default button, no popup, not in a cell) reaches the
// single-line edit, which answers it with the system beep unless BeepOnEnter is off; the
// key's own work (validation on Enter) happens either way.
TEST_F(TextEditTest, AnEnterTheEditorLeavesBeepsUnlessBeepOnEnterIsOff) {
  struct {
    bool BeepOnEnter;
    bool ValidateOnEnter;
    int Beeps;
  } Cases[] = {{true, false, 1}, {true, true, 1}, {false, false, 0}, {false, true, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "BeepOnEnter " << C.BeepOnEnter << ", ValidateOnEnter " << C.ValidateOnEnter);
    Edit->SetBeepOnEnter(C.BeepOnEnter);
    Edit->Properties()->SetValidateOnEnter(C.ValidateOnEnter);
    Focus();
    H.Type("x");
    H.RunUntilIdle();
    const int Before = H.Backend().Beeps();
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_EQ(H.Backend().Beeps() - Before, C.Beeps);
    EXPECT_EQ(Edit->IsEditValidated(), C.ValidateOnEnter);
    EXPECT_TRUE(Edit->Focused());
  }
}

// A form's default button takes the Enter before it is a character: it is clicked and the
// editor does not beep.
TEST_F(TextEditTest, AnEnterTheDefaultButtonTakesDoesNotBeep) {
  auto* Ok = new TButton(Form.get());
  Ok->SetParent(Form.get());
  Ok->SetBounds(200, 10, 75, 25);
  Ok->SetDefault(true);
  int Clicks = 0;
  Ok->OnClick = [&](TObject*) { ++Clicks; };
  Focus();
  H.Type("x");
  const int Before = H.Backend().Beeps();
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(H.Backend().Beeps(), Before);
}

// Enter in a multi-line memo types a line break and never beeps.
TEST_F(TextEditTest, AnEnterInAMemoIsALineBreakWithoutABeep) {
  auto* Memo = new TcxMemo(Form.get());
  Memo->AfterConstruction();
  Memo->SetParent(Form.get());
  Memo->SetBounds(10, 40, 150, 50);
  H.RunUntilIdle();
  H.Click(Memo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  ASSERT_TRUE(Memo->Focused());
  H.Type("a");
  const int Before = H.Backend().Beeps();
  H.Key(VK_RETURN);
  H.Type("b");
  H.RunUntilIdle();
  EXPECT_EQ(H.Backend().Beeps(), Before);
  EXPECT_EQ(Memo->Lines()->Count(), 2);
}
// passed the key on must not touch itself or the editor afterwards.
TEST_F(TextEditTest, AKeyHandlerMayFreeTheEditor) {
  for (bool press : {false, true}) {
    SCOPED_TRACE(press ? "OnKeyPress" : "OnKeyDown");
    if (Edit == nullptr) {
      Edit = new TcxTextEdit(Form.get());
      Edit->AfterConstruction();
      Edit->SetParent(Form.get());
      Edit->SetBounds(10, 10, 150, 21);
      H.RunUntilIdle();
    }
    Focus();
    TObjectRef Alive(Edit);
    // The handler lives in the editor it frees: it reads nothing of its own afterwards.
    auto Free = [this] { delete std::exchange(Edit, nullptr); };
    if (press) Edit->OnKeyPress = [Free](TObject*, char32_t&) { Free(); };
    else Edit->OnKeyDown = [Free](TObject*, Word&, TShiftState) { Free(); };
    if (press) H.Type("a");
    else H.Key(VK_F2);
    H.RunUntilIdle();
    EXPECT_FALSE(Alive.Alive());
    EXPECT_EQ(Edit, nullptr);
  }
}

TEST(TextEditProperties, DisplayTextAppliesEchoModeAndLatinCase) {
  auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  auto* T = static_cast<TcxTextEditProperties*>(P.get());
  T->SetCharCase(ecUpperCase);
  EXPECT_EQ(T->GetDisplayText(Variant("abc北京xyz")), "ABC北京XYZ");
  T->SetCharCase(ecLowerCase);
  EXPECT_EQ(T->GetDisplayText(Variant("ABC")), "abc");
  EXPECT_EQ(T->GetDisplayText(Null()), "");
  T->SetEchoMode(eemPassword);
  EXPECT_EQ(T->GetDisplayText(Variant("abcd")), "****");
  EXPECT_EQ(T->GetDisplayText(Variant("北京")), "****");  // two double-byte characters
  EXPECT_EQ(T->GetSupportedOperations(), 174);
  T->Buttons()->Add();
  EXPECT_EQ(T->GetSupportedOperations(), 190);
}

// Each setting reports a change once when it takes a new value, and nothing when it is given
// the value it has: whoever shares the settings (editors of a repository item, a column)
// hears of every real change.
TEST(TextEditProperties, EachSettingReportsARealChangeOnce) {
  using TSet = std::function<void(TcxTextEditProperties&)>;
  struct {
    const char* Name;
    TSet Set;
  } cases[] = {
      {"CharCase", [](TcxTextEditProperties& T) { T.SetCharCase(ecUpperCase); }},
      {"EchoMode", [](TcxTextEditProperties& T) { T.SetEchoMode(eemPassword); }},
      {"HideCursor", [](TcxTextEditProperties& T) { T.SetHideCursor(true); }},
      {"HideSelection", [](TcxTextEditProperties& T) { T.SetHideSelection(false); }},
      {"ImmediateUpdateText", [](TcxTextEditProperties& T) { T.SetImmediateUpdateText(true); }},
      {"OEMConvert", [](TcxTextEditProperties& T) { T.SetOEMConvert(true); }},
      {"MaxLength", [](TcxTextEditProperties& T) { T.SetMaxLength(4); }},
      {"DisplayFormat", [](TcxTextEditProperties& T) { T.SetDisplayFormat("0.00"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
    auto* T = static_cast<TcxTextEditProperties*>(P.get());
    int Changes = 0;
    T->OnPropertiesChanged = [&](TObject*) { ++Changes; };
    c.Set(*T);
    EXPECT_EQ(Changes, 1);
    c.Set(*T);
    EXPECT_EQ(Changes, 1);
  }
}

TEST(TextEditProperties, BoundsAndLengthKeepTheirAssignedFlags) {
  auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  auto* T = static_cast<TcxTextEditProperties*>(P.get());
  class TSizedField : public TcxCustomEditDefaultValuesProvider {
  public:
    int DefaultMaxLength() override { return 30; }
    double DefaultMaxValue() override { return 99; }
  } Field;
  T->SetDefaultValuesProvider(&Field);
  EXPECT_EQ(T->GetMaxLength(), 30);  // follows the field while unassigned
  EXPECT_EQ(T->GetMaxValue(), 99);
  T->SetMaxLength(-5);
  EXPECT_EQ(T->GetMaxLength(), 0);
  EXPECT_TRUE(T->GetAssignedValues()->MaxLength);
  T->SetMaxValue(5);
  T->SetMinValue(10);
  EXPECT_EQ(T->GetMinValue(), 5);
  T->SetMaxValue(1);
  EXPECT_EQ(T->GetMaxValue(), 5);
  // A copy marks MaxLength assigned with the source's effective value.
  auto Q = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  auto* Source = static_cast<TcxTextEditProperties*>(Q.get());
  Source->SetDefaultValuesProvider(&Field);
  T->Assign(Source);
  EXPECT_TRUE(T->GetAssignedValues()->MaxLength);
  EXPECT_EQ(T->GetMaxLength(), 30);
  EXPECT_FALSE(T->GetAssignedValues()->MaxValue);
}

// A copy takes the source's bounds as they are, whatever bounds the target held before: one
// editor that serves several columns in turn must not keep a bound of the column before.
TEST(TextEditProperties, ACopyTakesTheSourcesBoundsWhateverTheTargetHeld) {
  struct {
    const char* Name;
    double OldMin, OldMax;     // the target's assigned bounds before the copy
    bool SourceMin, SourceMax;  // which bounds the source has assigned
    double Min, Max;           // the source's values
  } cases[] = {
      {"source below the old range", 100, 200, true, true, 0, 50},
      {"source above the old range", 0, 5, true, true, 10, 20},
      {"source inside the old range", 0, 100, true, true, 40, 60},
      {"only a maximum below the old minimum", 100, 200, false, true, 0, 50},
      {"only a minimum above the old maximum", 0, 5, true, false, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto S = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
    auto* Source = static_cast<TcxTextEditProperties*>(S.get());
    if (c.SourceMax) Source->SetMaxValue(c.Max);
    if (c.SourceMin) Source->SetMinValue(c.Min);
    auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
    auto* T = static_cast<TcxTextEditProperties*>(P.get());
    T->SetMaxValue(c.OldMax);
    T->SetMinValue(c.OldMin);
    T->Assign(Source);
    EXPECT_EQ(T->GetAssignedValues()->MinValue, c.SourceMin);
    EXPECT_EQ(T->GetAssignedValues()->MaxValue, c.SourceMax);
    EXPECT_EQ(T->GetMinValue(), Source->GetMinValue());
    EXPECT_EQ(T->GetMaxValue(), Source->GetMaxValue());
  }
}

// A numeric kind's text while focused: the bound data's format, its currency look or its
// precision decide it.
class TNumberTextProperties : public TcxCustomTextEditProperties {
  TRAVEL_CLASS(TNumberTextProperties, TcxCustomTextEditProperties)
public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  bool SupportsValueBounds() override { return true; }
};

class TNumberField : public TcxCustomEditDefaultValuesProvider {
public:
  String Format;
  bool Currency = false;
  bool OwnText = false;
  int Precision = 15;
  String DefaultDisplayFormat() override { return Format; }
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override { return Currency && AIsCurrencyValueAccepted; }
  bool IsOnGetTextAssigned() override { return OwnText; }
  int DefaultPrecision() override { return Precision; }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TNumberTextProperties, TcxCustomTextEditProperties)

namespace {

// A kind that keeps its text at other distances from the edit rectangle says so through
// its view data, and a cell's text rectangle follows.
class TWideMarginViewData : public TcxCustomTextEditViewData {
  TRAVEL_CLASS(TWideMarginViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void GetTextMargins(TRect& AMargins) override { AMargins = TRect{5, 4, 3, 2}; }
};

class TWideMarginProperties : public TcxTextEditProperties {
  TRAVEL_CLASS(TWideMarginProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TClass GetViewDataClass() override { return TWideMarginViewData::StaticClass(); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TWideMarginViewData, TcxCustomTextEditViewData)
TRAVEL_IMPLEMENT_CLASS(TWideMarginProperties, TcxTextEditProperties)

namespace {

TEST(TextEditViewData, TheTextRectangleKeepsTheKindsTextMargins) {
  struct {
    TClass Class;
    TRect Margins;
  } Cases[] = {{TcxTextEditProperties::StaticClass(), TRect{1, 1, 1, 1}},
               {TWideMarginProperties::StaticClass(), TRect{5, 4, 3, 2}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Class->Name);
    auto P = TcxCustomEditProperties::Create(C.Class, nullptr);
    auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
    std::unique_ptr<TcxCustomEditViewInfo> V{CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass())};
    auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    VD->Calculate(cxEditMeasureCanvas(), Rect(0, 0, 120, 20), {-1, -1}, 0, {}, V.get(), false);
    const TRect Content = V->ContentRect;
    const TRect Text = static_cast<TcxCustomTextEditViewInfo*>(V.get())->TextRect;
    EXPECT_EQ(Text, (TRect{Content.Left + C.Margins.Left, Content.Top + C.Margins.Top,
                           Content.Right - C.Margins.Right, Content.Bottom - C.Margins.Bottom}));
  }
}

TEST(TextEditProperties, FocusedNumbersFollowTheBoundDataFormatCurrencyAndPrecision) {
  struct {
    const char* Name;
    bool HasField;
    const char* FieldFormat;
    bool Currency;
    bool OwnText;
    int Precision;
    bool EmptyFormatAssigned;
    double Value;
    const char* Focused;
  } Cases[] = {
      {"no bound data", false, "", false, false, 15, false, 12.5, "12.5"},
      {"a money field", true, "", true, false, 15, false, 12.5, "12.50"},
      {"a money field's whole amount", true, "", true, false, 15, false, 1234, "1234.00"},
      {"a field of four digits", true, "", false, false, 4, false, 3.14159, "3.142"},
      {"the field's own format first", true, "0.000", true, false, 15, false, 12.5, "12.500"},
      {"a field that writes its own text", true, "", true, true, 15, false, 12.5, "12.5"},
      {"an empty format set on purpose", true, "", true, false, 15, true, 12.5, "12.5"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto P = TcxCustomEditProperties::Create(TNumberTextProperties::StaticClass(), nullptr);
    TNumberField Field;
    Field.Format = C.FieldFormat;
    Field.Currency = C.Currency;
    Field.OwnText = C.OwnText;
    Field.Precision = C.Precision;
    if (C.HasField) P->SetDefaultValuesProvider(&Field);
    if (C.EmptyFormatAssigned) static_cast<TNumberTextProperties*>(P.get())->SetDisplayFormat("");
    Variant Shown;
    P->EditValueToDisplayValue(Variant(C.Value), Shown, true);
    EXPECT_EQ(String(C.Focused), VarToStr(Shown));
    P->SetDefaultValuesProvider(nullptr);
  }
}

TEST_F(TextEditTest, ValidationHandlerOutcomes) {
  Edit->SetEditValue(Variant("shown"));
  struct Case {
    // What the handler puts into the display value (null: leaves it); a text that differs only
    // in case still counts as changed, one left alone is reset to the editor's shown text.
    const char* Returned;
    bool ExpectChanged;
    const char* ExpectValue;
  } Cases[] = {{"other", true, "other"}, {"TYPED", true, "TYPED"}, {nullptr, false, "shown"}};
  for (const Case& C : Cases) {
    Edit->Properties()->OnValidate = [&](TObject*, Variant& V, String&, bool& Error) {
      Error = true;
      if (C.Returned != nullptr) V = Variant(C.Returned);
    };
    Variant D("typed");
    String Text = "e";
    bool Error = false;
    const bool Changed = Edit->Properties()->DoValidate(D, Text, Edit, Error);
    EXPECT_TRUE(Error);
    EXPECT_EQ(Changed, C.ExpectChanged) << (C.Returned ? C.Returned : "(none)");
    EXPECT_EQ(VarToStr(D), C.ExpectValue) << (C.Returned ? C.Returned : "(none)");
  }
}

TEST(TextEditLookup, LocateTakesTheItemsCaseAndResetsByStyle) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 300, 100));
  struct Case {
    TcxTextEditingStyle Style;
    int KeyAfterMiss;
  } Cases[] = {{tesEdit, -1}, {tesEditList, 1}, {tesFixedList, 1}};
  for (const Case& C : Cases) {
    GStyle = C.Style;
    auto* E = new TListEdit(Form.get());
    E->AfterConstruction();
    E->Properties()->LookupItems()->Add("Apple");
    E->Properties()->LookupItems()->Add("Banana");
    String Text = "ban", Tail;
    ASSERT_TRUE(E->LookupData()->Locate(Text, Tail, false));
    EXPECT_EQ(Text, "Ban");
    EXPECT_EQ(Tail, "ana");
    EXPECT_EQ(E->LookupData()->CurrentItemKey(), 1);
    Text = "x";
    EXPECT_FALSE(E->LookupData()->Locate(Text, Tail, false));
    EXPECT_EQ(E->LookupData()->CurrentItemKey(), C.KeyAfterMiss) << C.Style;
    delete E;
  }
  GStyle = tesEdit;
}

TEST(TextEditLookup, GoMovesWithinTheItemsOrAroundThem) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 300, 100));
  auto* E = new TcxTextEdit(Form.get());
  E->AfterConstruction();
  for (int I = 0; I < 20; ++I) E->Properties()->LookupItems()->Add("Item" + std::to_string(I));
  TcxCustomTextEditLookupData* L = E->LookupData();
  L->Go(lgdPageDown, false);
  EXPECT_EQ(L->CurrentItemKey(), 7);
  L->Go(lgdLast, false);
  L->Go(lgdNext, false);
  EXPECT_EQ(L->CurrentItemKey(), 19);
  L->Go(lgdNext, true);
  EXPECT_EQ(L->CurrentItemKey(), 0);
  L->Go(lgdPrior, false);
  EXPECT_EQ(L->CurrentItemKey(), 0);
  L->Go(lgdPageUp, true);
  EXPECT_EQ(L->CurrentItemKey(), 19);
  EXPECT_EQ(E->Text(), "Item19");  // choosing an item sets the value
}

TEST_F(TextEditTest, TypingCompletesFromLookupItems) {
  Edit->Properties()->LookupItems()->Add("Apple");
  Edit->Properties()->LookupItems()->Add("Banana");
  Focus();
  H.Type("b");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Banana");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelText(), "anana");
  EXPECT_EQ(Edit->LookupData()->CurrentItemKey(), 1);
  EXPECT_TRUE(Edit->FindSelection());
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Bx");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelLength(), 0);
  EXPECT_EQ(Edit->LookupData()->CurrentItemKey(), -1);
  // Up and Down do not step through the items of a plain text editor.
  Edit->SetText("");
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "");
}

// A completed text is typing like any other: one OnChange for the one change of the text,
// and the value follows only when the text is validated.
TEST_F(TextEditTest, ACompletedTextChangesOnceAndItsValueFollowsOnLeaving) {
  Edit->Properties()->LookupItems()->Add("Apple");
  Edit->Properties()->LookupItems()->Add("Banana");
  int Changes = 0, ValueChanges = 0;
  Edit->Properties()->OnChange = [&](TObject*) { ++Changes; };
  Edit->Properties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
  Focus();
  H.Type("b");
  H.RunUntilIdle();
  ASSERT_EQ(Edit->Text(), "Banana");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ValueChanges, 0);
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_TRUE(Edit->EditModified());
  // A character the items do not continue: the text changes again, the value still waits.
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Bx");
  EXPECT_EQ(Changes, 2);
  EXPECT_TRUE(Edit->EditValue().IsNull());
  Next->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(VarToStr(Edit->EditValue()), "Bx");
  EXPECT_EQ(ValueChanges, 1);
}

// With ImmediatePost a completed choice is validated and posted at once: the value follows
// the completed text in the same keystroke, reported once.
TEST_F(TextEditTest, ACompletedChoiceWithImmediatePostTakesItsValueAtOnce) {
  Edit->Properties()->LookupItems()->Add("Apple");
  Edit->Properties()->LookupItems()->Add("Banana");
  Edit->Properties()->SetImmediatePost(true);
  int ValueChanges = 0;
  Edit->Properties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
  Focus();
  H.Type("b");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Banana");
  EXPECT_EQ(VarToStr(Edit->EditValue()), "Banana");
  EXPECT_EQ(ValueChanges, 1);
}

// The clipboard messages sent to the editor's own window act as the user's commands; a
// read-only editor only copies.
TEST_F(TextEditTest, ClipboardMessagesToTheEditorActAsUserCommands) {
  struct Case {
    const char* Name;
    UINT Msg;
    bool ReadOnly;
    const char* Text;       // afterwards
    const char* Clipboard;  // afterwards
    bool Modified;
  } Cases[] = {
      {"copy", WM_COPY, false, "Beijing", "jing", false},
      {"cut", WM_CUT, false, "Bei", "jing", true},
      {"cut read-only", WM_CUT, true, "Beijing", "jing", false},
      {"paste", WM_PASTE, false, "Bei京", "京", true},
      {"paste read-only", WM_PASTE, true, "Beijing", "京", false},
      {"clear", WM_CLEAR, false, "Bei", "京", true},
      {"clear read-only", WM_CLEAR, true, "Beijing", "京", false},
  };
  Focus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Edit->Properties()->SetReadOnly(false);
    Edit->SetText("Beijing");
    Edit->SetEditModified(false);
    Edit->Properties()->SetReadOnly(C.ReadOnly);
    if (C.Msg == WM_PASTE || C.Msg == WM_CLEAR) Clipboard()->SetAsText("京");
    else Clipboard()->SetAsText("");
    Edit->SetSelection(3, 4);
    SendMessage(Edit->Handle(), C.Msg, 0, 0);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), C.Text);
    EXPECT_EQ(Clipboard()->AsText(), C.Clipboard);
    EXPECT_EQ(Edit->EditModified(), C.Modified);
  }
}

// A free-text editor reports a validated text that is none of its items, once, with itself
// as the sender; an item's text is not reported.
TEST_F(TextEditTest, AValidatedTextOutsideTheItemsIsReportedAsNew) {
  Edit->Properties()->LookupItems()->Add("Apple");
  std::vector<String> Reported;
  TObject* Sender = nullptr;
  Edit->Properties()->OnNewLookupDisplayText = [&](TObject* S, const String& AText) {
    Reported.push_back(AText);
    Sender = S;
  };
  Focus();
  H.Type("Cherry");
  H.RunUntilIdle();
  Next->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Reported, (std::vector<String>{"Cherry"}));
  EXPECT_EQ(Sender, Edit);
  Focus();
  Edit->SetSelection(0, 6);
  H.Type("a");  // completed to Apple
  H.RunUntilIdle();
  Next->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(VarToStr(Edit->EditValue()), "Apple");
  EXPECT_EQ(Reported.size(), 1u);
}

TEST_F(TextEditTest, BackspaceOnAOneCharacterPrefixClearsTheText) {
  Edit->Properties()->LookupItems()->Add("Apple");
  Focus();
  H.Type("a");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Apple");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "");
}

TEST_F(LookupTest, FixedListSearchKeepsTheFindSelection) {
  MakeList(tesFixedList, {"Apple", "Apricot"});
  H.Type("apr");
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Apricot");
  EXPECT_EQ(Selected(List), "icot");
  EXPECT_EQ(List->GetSelStart(), 3);
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Apple");
  EXPECT_EQ(Selected(List), "ple");
  // Without a find selection the fixed list reports no selection at all.
  List->SetFindSelection(false);
  EXPECT_EQ(List->GetSelStart(), 0);
  EXPECT_EQ(List->GetSelLength(), 0);
}

// A fixed list draws its text itself: the completed tail of a kept find selection is the part
// it highlights, in the highlight colours; without a kept find selection nothing is.
TEST_F(LookupTest, TheDrawnTextHighlightsTheCompletedTailOfAKeptFindSelection) {
  struct {
    const char* Name;
    bool Kept;
    int SelStart, SelLength;
  } cases[] = {{"kept", true, 2, 3}, {"not kept", false, 0, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeList(tesFixedList, {"Apple", "Apricot"}, c.Kept);
    H.Type("ap");
    H.RunUntilIdle();
    ASSERT_EQ(List->Text(), "Apple");
    ASSERT_TRUE(List->FindSelection());
    TcxCustomTextEditViewInfo* V = List->TextViewInfo();
    EXPECT_FALSE(V->InnerEditVisible);
    EXPECT_EQ(V->Text, "Apple");
    EXPECT_EQ(V->SelLength, c.SelLength);
    if (c.SelLength > 0) {
      EXPECT_EQ(V->SelStart, c.SelStart);
      EXPECT_EQ(V->SelBackgroundColor, clHighlight);
      EXPECT_EQ(V->SelTextColor, clHighlightText);
    }
    List->SetFindSelection(false);
    EXPECT_EQ(List->TextViewInfo()->SelLength, 0);
    delete List;
    List = nullptr;
  }
}

TEST_F(LookupTest, FixedListWithoutKeptSelectionRestartsTheSearch) {
  MakeList(tesFixedList, {"Avocado", "Peach"}, false);
  H.Type("a");
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Avocado");
  H.Type("p");
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Peach");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Peach");
}

TEST_F(LookupTest, EditListRefusesACharacterThatMatchesNothing) {
  MakeList(tesEditList, {"Apple", "Banana"});
  H.Type("b");
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Banana");
  H.Type("q");
  H.RunUntilIdle();
  EXPECT_EQ(List->Text(), "Banana");
  EXPECT_EQ(Selected(List), "anana");
}

}  // namespace

namespace {

// The text editor and the memo side by side, with a panel to drag to and from.
class InnerControlDragTest : public TextEditTest {
public:
  TcxMemo* Memo = nullptr;
  TPanel* Panel = nullptr;
  void SetUp() override {
    TextEditTest::SetUp();
    Memo = new TcxMemo(Form.get());
    Memo->AfterConstruction();
    Memo->SetParent(Form.get());
    Memo->SetBounds(10, 150, 200, 90);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(250, 150, 100, 80);
    H.RunUntilIdle();
  }
  void TearDown() override {
    Mouse.SetDragImmediate(true);
    Mouse.SetDragThreshold(5);
  }
  struct Kind {
    const char* Name;
    TcxCustomTextEdit* Editor;
  };
  std::vector<Kind> Kinds() { return {{"text edit", Edit}, {"memo", Memo}}; }
  // A point on the inner control's text, in the editor's client coordinates.
  static TPoint OnText(TcxCustomTextEdit* E) {
    TControl* Inner = E->InnerTextEdit()->InnerWindow();
    return {Inner->Left() + 20, Inner->Top() + 5};
  }
};

// With DragMode automatic the press on the text drags the editor itself: its own start and
// end events fire and the drop target is shown the editor, for a double click as well.
TEST_F(InnerControlDragTest, APressOnTheTextStartsTheEditorsAutomaticDrag) {
  for (const Kind& K : Kinds()) {
    SCOPED_TRACE(K.Name);
    TcxCustomTextEdit* E = K.Editor;
    E->SetDragMode(dmAutomatic);
    int Starts = 0;
    TObject* Dropped = nullptr;
    TObject* EndTarget = nullptr;
    E->OnStartDrag = [&](TObject*, TDragObject*&) { ++Starts; };
    E->OnEndDrag = [&](TObject*, TObject* Target, int, int) { EndTarget = Target; };
    Panel->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
    Panel->OnDragDrop = [&](TObject*, TObject* Source, int, int) { Dropped = Source; };
    H.Press(E->ClientToScreen(OnText(E)));
    H.MoveTo(Panel->ClientToScreen({50, 40}));
    H.Release(Panel->ClientToScreen({50, 40}));
    H.RunUntilIdle();
    EXPECT_EQ(Starts, 1);
    EXPECT_EQ(Dropped, E);
    EXPECT_EQ(EndTarget, Panel);
    H.DoubleClick(E->ClientToScreen(OnText(E)));
    H.RunUntilIdle();
    EXPECT_EQ(Starts, 3);
    EXPECT_FALSE(E->Dragging());
    E->SetDragMode(dmManual);
  }
}

// A drag over the text is the editor's to accept and take, in the editor's coordinates.
TEST_F(InnerControlDragTest, ADragOverTheTextIsTheEditorsToAccept) {
  Panel->SetDragMode(dmAutomatic);
  for (const Kind& K : Kinds()) {
    SCOPED_TRACE(K.Name);
    TcxCustomTextEdit* E = K.Editor;
    TObject* Source = nullptr;
    TPoint DropAt{-1, -1};
    E->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
    E->OnDragDrop = [&](TObject*, TObject* ASource, int X, int Y) {
      Source = ASource;
      DropAt = {X, Y};
    };
    H.Press(Panel->ClientToScreen({50, 40}));
    H.MoveTo(E->ClientToScreen(OnText(E)));
    H.Release(E->ClientToScreen(OnText(E)));
    H.RunUntilIdle();
    EXPECT_EQ(Source, Panel);
    EXPECT_EQ(DropAt, OnText(E));
  }
}

// The inner edit keeps its text at its left edge and one pixel free on the right, also
// after a resize; an in-place memo uses the whole width once its font is set.
TEST_F(TextEditTest, TheInnerEditsMarginsAreItsOwn) {
  const HWND Inner = Edit->InnerTextEdit()->InnerWindow()->Handle();
  EXPECT_EQ(SendMessage(Inner, EM_GETMARGINS, 0, 0), MAKELPARAM(0, 1));
  SendMessage(Inner, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 5));
  Edit->SetBounds(10, 10, 180, 21);
  H.RunUntilIdle();
  EXPECT_EQ(SendMessage(Inner, EM_GETMARGINS, 0, 0), MAKELPARAM(0, 1));

  std::unique_ptr<TcxCustomEdit> Cell(TcxCustomEdit::CreateInplace(TcxMemo::StaticClass(), nullptr, true));
  auto* Memo = static_cast<TcxMemo*>(Cell.get());
  Memo->SetParent(Form.get());
  Memo->SetBounds(10, 150, 200, 60);
  const HWND MemoWindow = Memo->InnerTextEdit()->InnerWindow()->Handle();
  EXPECT_EQ(SendMessage(MemoWindow, EM_GETMARGINS, 0, 0), MAKELPARAM(0, 0));
  SendMessage(MemoWindow, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 3));
  Memo->Style()->Font()->SetSize(14);
  H.RunUntilIdle();
  EXPECT_EQ(SendMessage(MemoWindow, EM_GETMARGINS, 0, 0), MAKELPARAM(0, 0));
}

// The character index under the platform caret is found from the positions the inner edit
// gives its characters: wide characters, right alignment and a text scrolled sideways alike.
TEST_F(TextEditTest, TheCharacterAtTheCaretIsFoundFromItsPosition) {
  struct Case {
    const char* Name;
    String Text;
    TAlignment Alignment;
  } Cases[] = {
      {"latin", "abcdef", taLeftJustify},
      {"wide characters", "北京abc上海", taLeftJustify},
      {"right aligned", "12345", taRightJustify},
      {"scrolled sideways", String(40, 'W'), taLeftJustify},
      {"empty", "", taLeftJustify},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Edit->Properties()->Alignment()->SetHorz(C.Alignment);
    Edit->SetText(C.Text);
    Focus();
    ASSERT_TRUE(Edit->InnerTextEdit()->InnerWindow()->Focused());
    const int N = static_cast<int>(Utf8ToUtf32(C.Text).size());
    for (int P = 0; P <= N; ++P) {
      Edit->InnerTextEdit()->SetSelStart(P);
      Edit->InnerTextEdit()->SetSelLength(0);
      EXPECT_EQ(Edit->GetCharIndexAtCaret(), P);
    }
  }
  auto* Memo = new TcxMemo(Form.get());
  Memo->AfterConstruction();
  Memo->SetParent(Form.get());
  Memo->SetBounds(10, 150, 200, 90);
  Memo->SetText("abcdef");
  Memo->SetFocus();
  H.RunUntilIdle();
  Memo->InnerTextEdit()->SetSelStart(3);
  EXPECT_EQ(Memo->GetCharIndexAtCaret(), 0);  // a memo is no single-line inner edit
}

}  // namespace

#include "platform/gfx/Themes.h"
#include "suite/editors/cxDropDownEdit.h"

namespace {

// A themed combo box keeps the inner line of its frame: its text area ends one pixel short on
// the right, and its inner edit's window leaves the right and bottom pixel to the frame.
class ThemedComboFrameTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  TcxComboBox* Combo = nullptr;
  TcxTextEdit* Text = nullptr;

  void SetUp() override {
    SetThemeActive(true);
    Combo = new TcxComboBox(Form.get());
    Combo->AfterConstruction();
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 150, 21);
    Text = new TcxTextEdit(Form.get());
    Text->AfterConstruction();
    Text->SetParent(Form.get());
    Text->SetBounds(10, 50, 150, 21);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override { SetThemeActive(false); }
  // The extent the view data adds beyond the base's, at the right.
  static int ExtraRight(TcxCustomEditViewData* VD, TcxCustomEditViewInfo* V) {
    TRect E, Base;
    VD->GetClientExtent(V, E);
    VD->TcxCustomEditViewData::GetClientExtent(V, Base);
    EXPECT_EQ(E.Left, Base.Left);
    EXPECT_EQ(E.Top, Base.Top);
    EXPECT_EQ(E.Bottom, Base.Bottom);
    return E.Right - Base.Right;
  }
};

TEST_F(ThemedComboFrameTest, TheTextAreaLeavesTheThemedComboFramesRightPixel) {
  struct Case {
    const char* What;
    TcxCustomEdit* Edit;
    bool Native, Inplace;
    int Extra;
  };
  const Case Cases[] = {
      {"themed combo box", Combo, true, false, 1},
      {"combo box without the theme", Combo, false, false, 0},
      {"themed combo box in a cell", Combo, true, true, 0},
      {"themed text editor", Text, true, false, 0},
  };
  for (const Case& C : Cases) {
    C.Edit->Style()->LookAndFeel()->SetNativeStyle(C.Native);
    auto VD = C.Edit->GetActiveProperties()->CreateViewData(C.Edit->Style(), C.Inplace);
    std::unique_ptr<TcxCustomEditViewInfo> V{
        CreateAs<TcxCustomEditViewInfo>(C.Edit->GetActiveProperties()->GetViewInfoClass())};
    VD->Calculate(cxEditMeasureCanvas(), Rect(0, 0, 150, 21), {-1, -1}, 0, {}, V.get(), false);
    EXPECT_EQ(ExtraRight(VD.get(), V.get()), C.Extra) << C.What;
  }
}

TEST_F(ThemedComboFrameTest, TheInnerEditOfAThemedComboLeavesTheFramesRightAndBottomPixel) {
  struct Case {
    const char* What;
    bool Native;
    TcxEditDropDownListStyle List;
    bool Cut;
  };
  const Case Cases[] = {
      {"themed, typed text", true, lsEditList, true},
      {"themed, fixed list", true, lsFixedList, false},
      {"without the theme", false, lsEditList, false},
  };
  for (const Case& C : Cases) {
    Combo->Style()->LookAndFeel()->SetNativeStyle(C.Native);
    Combo->Properties()->SetDropDownListStyle(C.List);
    Combo->SetFocus();
    H.RunUntilIdle();
    TWinControl* Inner = Combo->InnerEdit()->InnerWindow();
    const std::optional<TRect> Clip = Combo->GetChildClipRect(Combo->ViewInfo()->ContentRect, Inner);
    const std::optional<TRect> Base = Combo->TcxCustomEdit::GetChildClipRect(Combo->ViewInfo()->ContentRect, Inner);
    if (C.Cut) {
      const TRect Whole = Base.value_or(TRect{0, 0, Inner->Width(), Inner->Height()});
      ASSERT_TRUE(Clip.has_value()) << C.What;
      EXPECT_EQ(*Clip, (TRect{Whole.Left, Whole.Top, Whole.Right - 1, Whole.Bottom - 1})) << C.What;
    } else {
      EXPECT_EQ(Clip, Base) << C.What;
    }
  }
}

}  // namespace

#include "platform/ui/ActnList.h"

namespace {

// A binding that serves one command: enabled while the editor shows a text, it clears it.
TBasicAction* GClearTextAction = nullptr;
class TClearingBinding : public TcxEditDataBinding {
  TRAVEL_CLASS(TClearingBinding, TcxEditDataBinding)
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  bool ExecuteAction(TBasicAction* AAction) override {
    if (AAction == nullptr || AAction != GClearTextAction) return false;
    Edit()->SetEditValue(Null());
    return true;
  }
  bool UpdateAction(TBasicAction* AAction) override {
    if (AAction == nullptr || AAction != GClearTextAction) return false;
    static_cast<TAction*>(GClearTextAction)->SetEnabled(!VarToStr(Edit()->EditValue()).empty());
    return true;
  }
};
TRAVEL_IMPLEMENT_CLASS(TClearingBinding, TcxEditDataBinding)
class TBoundTextEdit : public TcxTextEdit {
  TRAVEL_CLASS(TBoundTextEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  TClass GetDataBindingClass() override { return TClearingBinding::StaticClass(); }
};
TRAVEL_IMPLEMENT_CLASS(TBoundTextEdit, TcxTextEdit)

// A command without a handler of its own reaches the text editor's binding, whether the focus
// is in its text or elsewhere on the form.
TEST(TextEditActions, ACommandWithoutHandlerIsServedByTheBinding) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  auto* Edit = new TBoundTextEdit(Form.get());
  Edit->AfterConstruction();
  Edit->SetParent(Form.get());
  Edit->SetBounds(10, 10, 150, 21);
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 50, 100, 21);
  Form->Show();
  H.RunUntilIdle();
  TAction Clear(Form.get());
  GClearTextAction = &Clear;
  struct Restore {
    ~Restore() { GClearTextAction = nullptr; }
  } RestoreAction;
  for (bool FocusInText : {true, false}) {
    SCOPED_TRACE(FocusInText ? "focus in the text" : "focus in the other edit");
    if (FocusInText) Edit->SetFocus();
    else Other->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(Edit->InnerEdit()->InnerWindow()->Focused(), FocusInText);
    Edit->SetEditValue(Variant(String("成都")));
    EXPECT_TRUE(Clear.Update());
    EXPECT_TRUE(Clear.Enabled());
    EXPECT_TRUE(Clear.Execute());
    EXPECT_TRUE(Edit->EditValue().IsNull());
    EXPECT_TRUE(Clear.Update());
    EXPECT_FALSE(Clear.Enabled());
  }
}

}  // namespace

#include "platform/ui/Menus.h"

namespace {

// A menu that records where it was asked to show instead of showing.
class TRecordingPopupMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  std::vector<TPoint> Shown;
  void Popup(int X, int Y) override { Shown.push_back({X, Y}); }
};

// A right click on the text opens the editor's own menu and tells the editor.
TEST(TextEditMenus, ARightClickOnTheTextOpensTheEditorsMenu) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  auto* Edit = new TcxTextEdit(Form.get());
  Edit->AfterConstruction();
  Edit->SetParent(Form.get());
  Edit->SetBounds(10, 10, 150, 21);
  auto* Menu = new TRecordingPopupMenu(Form.get());
  Edit->SetPopupMenu(Menu);
  std::vector<String> Events;
  Edit->OnContextPopup = [&](TObject* Sender, TPoint, bool&) {
    Events.push_back(Sender == Edit ? "editor context" : "other context");
  };
  Form->Show();
  H.RunUntilIdle();
  const TPoint At = Edit->ClientToScreen({20, 10});
  H.Click(At, mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(Events, (std::vector<String>{"editor context"}));
  EXPECT_EQ(Menu->Shown, (std::vector<TPoint>{At}));
  EXPECT_EQ(Menu->PopupComponent(), Edit);
}

}  // namespace

namespace {

// Esc on a text that matches no item closes the list and gives the value back; its
// character ends the popup's claim on the next Enter or Esc.
TEST(TextEditPopupKeys, AnEscThatClosedTheListAndRevertedLeavesNoClaimBehind) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  auto* Combo = new TcxComboBox(Form.get());
  Combo->AfterConstruction();
  Combo->SetParent(Form.get());
  Combo->SetBounds(10, 10, 150, 21);
  for (const char* City : {"Beijing", "Chengdu", "Guangzhou"}) Combo->Properties()->Items()->Add(City);
  auto* Next = new TEdit(Form.get());
  Next->SetParent(Form.get());
  Next->SetBounds(10, 100, 100, 21);
  Form->Show();
  Combo->SetEditValue(Variant("Chengdu"));
  Next->SetFocus();
  Combo->SetFocus();
  H.RunUntilIdle();
  Combo->SelectAll();
  H.Type("Tianjin");
  H.RunUntilIdle();
  if (!Combo->DroppedDown()) H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Chengdu");
  EXPECT_FALSE(Combo->KeyClosedPopup());
  if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
}

}  // namespace

namespace {

// In a cell lower than its text, the inner edit keeps off the cell's bottom pixel; a cell
// that holds the text leaves it whole.
TEST(TextEditInplace, TheTextKeepsOffTheCellsTopAndBottomPixel) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  Form->Show();
  std::unique_ptr<TcxCustomEdit> Cell(TcxCustomEdit::CreateInplace(TcxTextEdit::StaticClass(), nullptr, true));
  auto* Edit = static_cast<TcxTextEdit*>(Cell.get());
  Edit->SetParent(Form.get());
  struct Case {
    int Height;
  } Cases[] = {{8}, {11}, {40}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Height);
    Edit->SetBounds(10, 10, 150, C.Height);
    Edit->SetVisible(true);
    H.RunUntilIdle();
    TWinControl* Inner = Edit->InnerEdit()->InnerWindow();
    const TRect Content = Edit->ViewInfo()->ContentRect;
    const TRect B = Inner->BoundsRect();
    const std::optional<TRect> Clip = Edit->GetChildClipRect(Content, Inner);
    const TRect Shown = Clip.value_or(TRect{0, 0, Inner->Width(), Inner->Height()});
    // In the editor's coordinates: from below the top pixel to above the bottom pixel.
    EXPECT_GE(B.Top + Shown.Top, Content.Top + 1);
    EXPECT_EQ(B.Top + Shown.Bottom, std::min(B.Bottom, Content.Bottom - 1));
  }
}

}  // namespace

namespace {

// A cell editor that notes the messages its inner edit passes through the editor.
class TNotingTextEdit : public TcxTextEdit {
  TRAVEL_CLASS(TNotingTextEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  std::vector<UINT> Passed;
  void InnerEditWindowProc(TMessage& Message) override {
    if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_CHAR) Passed.push_back(Message.Msg);
    TcxTextEdit::InnerEditWindowProc(Message);
  }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TNotingTextEdit, TcxTextEdit)

namespace {

// A key that opens a cell editor is typed in place of the old text: the inner edit's focus
// message waits until the character is in, so the focus handling neither selects it nor
// misses it, and the inner edit has its own window procedure back afterwards.
TEST(TextEditInplace, AnActivatingKeyReplacesTheTextAndTheFocusHandlingFollowsIt) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  Form->Show();
  H.RunUntilIdle();
  std::unique_ptr<TcxCustomEdit> Cell(TcxCustomEdit::CreateInplace(TNotingTextEdit::StaticClass(), nullptr, true));
  auto* Edit = static_cast<TNotingTextEdit*>(Cell.get());
  Edit->SetParent(Form.get());
  Edit->SetBounds(10, 10, 150, 21);
  Edit->SetEditValue(Variant("上海"));
  H.RunUntilIdle();
  int FocusReports = 0;
  Edit->OnFocusChanged = [&](TObject*) { ++FocusReports; };
  TcxCustomEditData* Data = nullptr;
  Edit->ActivateByKey(U'x', Data);
  H.RunUntilIdle();
  ASSERT_GE(Edit->Passed.size(), 2u);
  EXPECT_EQ(Edit->Passed.front(), UINT(WM_SETFOCUS));
  EXPECT_EQ(Edit->Passed.back(), UINT(WM_CHAR));
  TWinControl* Inner = Edit->InnerEdit()->InnerWindow();
  EXPECT_EQ(GetFocus(), Inner->Handle());
  EXPECT_EQ(Edit->Text(), "x");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), 1);
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelLength(), 0);
  EXPECT_TRUE(Edit->IsEditFocused());
  EXPECT_EQ(FocusReports, 1);
  const size_t Before = Edit->Passed.size();
  SendMessage(Inner->Handle(), WM_CHAR, WPARAM('y'), 0);
  EXPECT_EQ(Edit->Passed.size(), Before);
  EXPECT_EQ(Edit->Text(), "xy");
  delete Data;
}

}  // namespace

namespace {

// A lookup list's rows start two pixels from their leading side: the left one, or the right
// one when the list reads from right to left.
TEST(TextEditLookupList, RowsKeepTwoPixelsFromTheirLeadingSide) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  auto* List = new TcxCustomEditListBox(Form.get());
  List->SetParent(Form.get());
  List->SetBounds(10, 10, 120, 60);
  List->SetColor(clWhite);
  List->Font()->SetColor(clBlack);
  List->Items()->Add("WWWW");
  Form->Show();
  struct Case {
    TBiDiMode Mode;
    bool AtRight;
  } Cases[] = {{bdLeftToRight, false}, {bdRightToLeft, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.AtRight ? "right to left" : "left to right");
    List->SetBiDiMode(C.Mode);
    List->Invalidate();
    H.RunUntilIdle();
    edittest::ExpectFirstRowTextAtItsLeadingSide(H, List, C.AtRight);
  }
}

}  // namespace

namespace {

// The inner edit of a text editor and of a memo answers, through its interface, the settings
// the properties gave it; a memo always shows its text as typed.
TEST(InnerTextEditSettings, AnswerWhatThePropertiesGave) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 400, 300));
  struct Case {
    const char* Kind;
    TcxCustomTextEdit* Edit;
    TcxEditEchoMode EchoShown;
  } Cases[] = {{"text", new TcxTextEdit(Form.get()), eemPassword}, {"memo", new TcxMemo(Form.get()), eemNormal}};
  Form->Show();
  int Top = 10;
  for (const Case& C : Cases) {
    C.Edit->AfterConstruction();
    C.Edit->SetParent(Form.get());
    C.Edit->SetBounds(10, Top, 150, 60);
    Top += 100;
    H.RunUntilIdle();
    IcxInnerTextEdit* I = C.Edit->InnerTextEdit();
    ASSERT_NE(I, nullptr) << C.Kind;
    EXPECT_EQ(I->GetAlignment(), taLeftJustify) << C.Kind;
    EXPECT_FALSE(I->GetOEMConvert()) << C.Kind;
    TcxCustomTextEditProperties* P = C.Edit->ActiveProperties();
    P->BeginUpdate();
    P->SetUseLeftAlignmentOnEditing(false);
    P->Alignment()->SetHorz(taRightJustify);
    P->SetCharCase(ecUpperCase);
    P->SetEchoMode(eemPassword);
    P->SetHideSelection(false);
    P->SetMaxLength(7);
    P->SetOEMConvert(true);
    P->EndUpdate(true);
    EXPECT_EQ(I->GetAlignment(), taRightJustify) << C.Kind;
    EXPECT_EQ(I->GetCharCase(), ecUpperCase) << C.Kind;
    EXPECT_EQ(I->GetEchoMode(), C.EchoShown) << C.Kind;
    EXPECT_FALSE(I->GetHideSelection()) << C.Kind;
    EXPECT_EQ(I->GetMaxLength(), 7) << C.Kind;
    EXPECT_TRUE(I->GetOEMConvert()) << C.Kind;
    // The editor listens to the inner edit's changes.
    TNotifyEvent Change = I->GetOnChange();
    ASSERT_TRUE(static_cast<bool>(Change)) << C.Kind;
    C.Edit->SetEditModified(false);
    C.Edit->SetFocus();
    H.RunUntilIdle();
    Change(I->InnerWindow());
    EXPECT_TRUE(C.Edit->EditModified()) << C.Kind;
  }
}

}  // namespace

namespace {

class TRecordingEditListBox : public TcxCustomEditListBox {
public:
  using TcxCustomEditListBox::TcxCustomEditListBox;
  bool DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override {
    (void)ARect;
    if (AState.Contains(odFocused)) FocusedRows.push_back(AIndex);
    return false;
  }
  std::vector<int> FocusedRows;
};

// A lookup list shown in a popup draws its current row as focused while the keyboard focus
// stays in the editor (here: another edit of the form).
TEST(EditListBox, DrawsItsCurrentRowFocusedOnceShownWithoutTakingTheFocus) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 300, 300));
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  auto* List = new TRecordingEditListBox(Form.get());
  List->SetVisible(false);
  List->SetParent(Form.get());
  List->SetBounds(10, 50, 150, 100);
  for (const char* S : {"Apple", "Banana", "Cherry"}) List->Items()->Add(S);
  Form->Show();
  Other->SetFocus();
  H.RunUntilIdle();
  List->HandleNeeded();
  List->SetItemIndex(1);
  List->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(List->Focused());
  EXPECT_EQ(List->FocusedRows, std::vector<int>{1});
}

}  // namespace
