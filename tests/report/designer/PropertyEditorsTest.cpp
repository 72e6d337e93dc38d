// Property editors and the property lists the object inspector shows.
#include <gtest/gtest.h>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/model/frxRes.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

// The declared order differs from the alphabetical one, where tsEast comes first, so a test can
// tell which of the two a list follows.
enum TTestSide { tsNorth, tsEast, tsSouth, tsWest };
using TTestSides = TSet<TTestSide, 4>;
TRAVEL_DECLARE_TYPEINFO(TTestSide);
TRAVEL_DECLARE_TYPEINFO(TTestSides);
// These names, given in the order of the constants, are the texts the editors show and accept.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TTestSide, "tsNorth", "tsEast", "tsSouth", "tsWest")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TTestSides, TTestSide)

namespace {

// An object with one property of each kind the editors serve.
class TEditedThing : public TPersistent {
  TRAVEL_CLASS(TEditedThing, TPersistent)
public:
  char Letter = 'x';
  TTestSide Side = tsNorth;
  TTestSides Sides;
  int Result = 0;
  int Number = 0;
  double Ratio = 0;
  TPersistent Bare;  // a sub-object without properties
  // The property needs a plain pointer to the sub-object from a const getter, hence the cast. The
  // object stays a member of TEditedThing and is not the caller's to delete.
  TPersistent* BareObject() const { return const_cast<TPersistent*>(&Bare); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TEditedThing, TPersistent)
TRAVEL_PUBLISHED(TEditedThing) {
  P.Property("Letter", &TEditedThing::Letter, &TEditedThing::Letter);
  P.Property("Side", &TEditedThing::Side, &TEditedThing::Side);
  P.Property("Sides", &TEditedThing::Sides, &TEditedThing::Sides);
  // Result is an ordinary int like Number. The type named here is what gives its row the modal
  // result editor instead of the integer one.
  P.Property("Result", &TEditedThing::Result, &TEditedThing::Result).Type(TypeInfoTModalResult());
  P.Property("Number", &TEditedThing::Number, &TEditedThing::Number);
  P.Property("Ratio", &TEditedThing::Ratio, &TEditedThing::Ratio);
  // With a getter and no setter, the sub-object can be reached through the property but not
  // replaced.
  P.Property("Bare", &TEditedThing::BareObject);
}

namespace {

// The row of a property by its name, at the top level of a list.
TfrxPropertyItem* Row(TfrxPropertyList* List, const String& Name) {
  for (int i = 0; i < List->Count(); ++i)
    if (List->Items(i)->Editor()->DisplayName() == Name) return List->Items(i);
  return nullptr;
}

// Keeps the order of the list, which lets tests check sorting as well as content.
std::vector<String> Names(TfrxPropertyList* List) {
  std::vector<String> names;
  for (int i = 0; i < List->Count(); ++i) names.push_back(List->Items(i)->Editor()->DisplayName());
  return names;
}

class PropertyEditorsTest : public ::testing::Test {
protected:
  // Thing is declared before List because the list's initializer takes its address. Members are
  // destroyed in reverse, so the list goes first and its editors never outlive the object they
  // edit.
  TEditedThing Thing;
  std::unique_ptr<TfrxPropertyList> List = MergeSelectionProperties({&Thing}, nullptr);

  // Gives null for an unknown name. The tests use the result at once, so the name has to be one of
  // the rows.
  TfrxPropertyEditor* Editor(const String& Name) {
    TfrxPropertyItem* r = Row(List.get(), Name);
    return r != nullptr ? r->Editor() : nullptr;
  }
};

}  // namespace

TEST_F(PropertyEditorsTest, RowsAreSortedByNameWithTheEditorOfTheirKind) {
  // The published order starts with Letter and Side; the rows come out by name instead.
  EXPECT_EQ(Names(List.get()), (std::vector<String>{"Bare", "Letter", "Number", "Ratio", "Result", "Side", "Sides"}));
  EXPECT_EQ(Editor("Bare")->ClassType(), TfrxClassProperty::StaticClass());
  EXPECT_EQ(Row(List.get(), "Bare")->SubProperty(), nullptr) << "nothing to expand";
  EXPECT_EQ(Editor("Letter")->ClassType(), TfrxCharProperty::StaticClass());
  EXPECT_EQ(Editor("Number")->ClassType(), TfrxIntegerProperty::StaticClass());
  EXPECT_EQ(Editor("Ratio")->ClassType(), TfrxFloatProperty::StaticClass());
  EXPECT_EQ(Editor("Result")->ClassType(), TfrxModalResultProperty::StaticClass());
  EXPECT_EQ(Editor("Side")->ClassType(), TfrxEnumProperty::StaticClass());
  EXPECT_EQ(Editor("Sides")->ClassType(), TfrxSetProperty::StaticClass());
}

TEST_F(PropertyEditorsTest, TextsGoInAndComeBackOut) {
  struct TCase {
    const char* Property;
    const char* Typed;
    const char* Shown;
  };
  // The cases run in order on one object. "#65" is the character with code 65 and reads back as A,
  // while code 9 can't be printed and keeps its # form. Empty text gives code 0. Result finds a
  // name in any case and shows its proper spelling, and 12, which has no name, stays a number.
  const TCase cases[] = {
      {"Letter", "#65", "A"},       {"Letter", "#9", "#9"},      {"Letter", "", "#0"},
      {"Letter", "z", "z"},         {"Number", " 42 ", "42"},    {"Number", "-7", "-7"},
      {"Ratio", "2,5", "2.5"},      {"Ratio", "1.25", "1.25"},   {"Ratio", " 7,5 ", "7.5"},
      {"Result", "mryes", "mrYes"},
      {"Result", "", "mrNone"},     {"Result", "12", "12"},    {"Side", "tsSouth", "tsSouth"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Property) + " <- '" + c.Typed + "'");
    Editor(c.Property)->SetValueText(c.Typed);
    EXPECT_EQ(Editor(c.Property)->ValueText(), c.Shown);
  }
  // What is left in the object is the last case of each property, which proves the texts reached
  // the fields and were not just kept by the editor.
  EXPECT_EQ(Thing.Result, 12);
  EXPECT_EQ(Thing.Letter, 'z');
  EXPECT_EQ(Thing.Side, tsSouth);
}

TEST_F(PropertyEditorsTest, TextThatDoesNotFitRaisesAndChangesNothing) {
  // Each field starts from a value other than its default, so a failed conversion that wrote zero
  // would show up.
  Thing.Letter = 'q';
  Thing.Number = 5;
  Thing.Side = tsEast;
  Thing.Ratio = 0.5;
  // A number is trimmed at its ends only: a blank inside it leaves no number.
  const std::pair<const char*, const char*> bad[] = {{"Letter", "ab"},    {"Letter", "#x"},       {"Number", "4x"},
                                                     {"Ratio", "one"},    {"Ratio", "1 234,5"},   {"Side", "tsUp"},
                                                     {"Result", "mrMaybe"}};
  for (auto [prop, text] : bad) {
    SCOPED_TRACE(String(prop) + " <- " + text);
    EXPECT_ANY_THROW(Editor(prop)->SetValueText(text));
  }
  EXPECT_EQ(Thing.Letter, 'q');
  EXPECT_EQ(Thing.Number, 5);
  EXPECT_EQ(Thing.Side, tsEast);
  EXPECT_EQ(Thing.Ratio, 0.5);
  // The loop above accepts whatever is thrown. This part also checks that the message is the one
  // from the resources, and FAIL is reached when nothing was thrown.
  try {
    Editor("Letter")->SetValueText("ab");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), frxResString("prInvProp"));
  }
}

TEST_F(PropertyEditorsTest, EditStepsThroughTheSortedNamesAndWraps) {
  TfrxPropertyEditor* side = Editor("Side");
  EXPECT_TRUE(side->Attributes().Contains(paValueList));
  // The value is changed behind the editor's back. Edit must start from the object's current value
  // and not from one remembered earlier.
  Thing.Side = tsEast;
  std::vector<String> seen;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(side->Edit());
    seen.push_back(side->ValueText());
  }
  // Sorted: tsEast, tsNorth, tsSouth, tsWest.
  EXPECT_EQ(seen, (std::vector<String>{"tsNorth", "tsSouth", "tsWest", "tsEast", "tsNorth"}));
  EXPECT_FALSE(Editor("Number")->Edit()) << "no values to step through";
}

TEST_F(PropertyEditorsTest, ASetHasARowPerElement) {
  TfrxPropertyItem* sides = Row(List.get(), "Sides");
  ASSERT_NE(sides->SubProperty(), nullptr);
  // Unlike the rows of an object, the elements stay in declared order, so index 0 is tsNorth and
  // index 2 is tsSouth.
  EXPECT_EQ(Names(sides->SubProperty()), (std::vector<String>{"tsNorth", "tsEast", "tsSouth", "tsWest"}));
  EXPECT_EQ(sides->Editor()->Attributes().ToInt(), 56u);
  // Each sub-row switches one element on or off and leaves the others alone. True and False are
  // accepted in any case and read back as "True", but "yes" is refused.
  sides->SubProperty()->Items(0)->Editor()->SetValueText("True");
  sides->SubProperty()->Items(2)->Editor()->SetValueText("true");
  EXPECT_EQ(sides->Editor()->ValueText(), "[tsNorth,tsSouth]");
  EXPECT_EQ(sides->SubProperty()->Items(2)->Editor()->ValueText(), "True");
  sides->SubProperty()->Items(0)->Editor()->SetValueText("FALSE");
  // Clearing tsNorth leaves tsSouth, set earlier through its own row.
  EXPECT_EQ(Thing.Sides, TTestSides{tsSouth});
  EXPECT_ANY_THROW(sides->SubProperty()->Items(1)->Editor()->SetValueText("yes"));
}

TEST(PropertyEditorValues, StandardEditorsOfferTheirNames) {
  TfrxReport report;
  auto* memo = new TfrxMemoView(&report);
  auto list = MergeSelectionProperties({memo}, nullptr);
  TfrxPropertyEditor* color = Row(list.get(), "Color")->Editor();
  EXPECT_EQ(color->ClassType(), TfrxColorProperty::StaticClass());
  EXPECT_EQ(color->Attributes().ToInt(), 73u);
  color->SetValueText("clRed");
  EXPECT_EQ(memo->Color(), clRed);
  // A colour without a name is typed and shown in hexadecimal after a dollar sign, padded to eight
  // digits: $00123456 is 0x123456.
  color->SetValueText("$00123456");
  EXPECT_EQ(memo->Color(), 0x123456);
  EXPECT_EQ(color->ValueText(), "$00123456");
  // The list of values has to be filled before it is searched.
  color->FillValues();
  EXPECT_GE(color->Values()->IndexOf("clBtnFace"), 0);

  TfrxPropertyEditor* cursor = Row(list.get(), "Cursor")->Editor();
  EXPECT_EQ(cursor->ClassType(), TfrxCursorProperty::StaticClass());
  cursor->SetValueText("crHandPoint");
  EXPECT_EQ(cursor->ValueText(), "crHandPoint");
  // A number that has no cursor name is still a valid value and reads back as typed.
  cursor->SetValueText("50");
  EXPECT_EQ(cursor->ValueText(), "50");

  TfrxPropertyItem* font = Row(list.get(), "Font");
  EXPECT_EQ(font->Editor()->ClassType(), TfrxFontProperty::StaticClass());
  ASSERT_NE(font->SubProperty(), nullptr);
  TfrxPropertyEditor* charset = Row(font->SubProperty(), "Charset")->Editor();
  // The name stands for the Windows character set number 134. As with cursors, a number without a
  // name, here 3, is kept and shown as a number.
  charset->SetValueText("GB2312_CHARSET");
  EXPECT_EQ(memo->Font()->Charset(), 134);
  charset->SetValueText("3");
  EXPECT_EQ(charset->ValueText(), "3");
  // Rows of the sub-object get special editors too: the font's name is not edited as plain text,
  // nor its colour as a plain integer.
  EXPECT_EQ(Row(font->SubProperty(), "Name")->Editor()->ClassType(), TfrxFontNameProperty::StaticClass());
  EXPECT_EQ(Row(font->SubProperty(), "Color")->Editor()->ClassType(), TfrxColorProperty::StaticClass());
}

TEST(PropertyEditorValues, ShortCutsListNoneAndTheHundredAndEightKeys) {
  TfrxShortCutProperty editor(nullptr);
  TEditedThing thing;
  // The editor is built by hand and bound to an ordinary int property, since the object has no
  // shortcut property of its own.
  editor.AddObject(&thing, GetPropInfo(&thing, "Number"));
  editor.FillValues();
  ASSERT_EQ(editor.Values()->Count(), 109);
  EXPECT_EQ(editor.Values()->Strings(0), "(None)");
  EXPECT_EQ(editor.Values()->Strings(1), "Ctrl+A");
  // Entry 0 is "(None)", so the 108 keys take indexes 1 to 108 and this is the last one.
  EXPECT_EQ(editor.Values()->Strings(108), ShortCutToText(static_cast<TShortCut>(VK_BACK | int(scShift) | int(scAlt))));
  editor.SetValueText("Ctrl+S");
  // A shortcut is one number: the key's code combined with the bits of its modifier keys.
  EXPECT_EQ(thing.Number, 'S' | int(scCtrl));
  EXPECT_EQ(editor.ValueText(), "Ctrl+S");
  editor.SetValueText("(none)");
  EXPECT_EQ(editor.ValueText(), "(None)");
}

// The reference is typed as a child band, so both the list offered and the text accepted are
// limited to objects of that kind, found by name.
TEST(PropertyEditorValues, ComponentReferencesAreChosenByNameOnThePage) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  auto* master = new TfrxMasterData(page);
  master->SetName("MasterData1");
  auto* detail = new TfrxDetailData(page);
  detail->SetName("DetailData1");
  auto* memo = new TfrxMemoView(master);
  memo->SetName("Memo1");
  auto* child = new TfrxChild(page);
  child->SetName("Child1");
  auto list = MergeSelectionProperties({master}, nullptr);
  TfrxPropertyItem* row = Row(list.get(), "Child");
  ASSERT_NE(row, nullptr);
  TfrxPropertyEditor* e = row->Editor();
  EXPECT_EQ(e->ClassType(), TfrxComponentProperty::StaticClass());
  e->FillValues();
  EXPECT_EQ(e->Values()->IndexOf("Child1") >= 0, true);
  EXPECT_EQ(e->Values()->IndexOf("Memo1"), -1) << "not a child band";
  EXPECT_EQ(e->Values()->IndexOf("MasterData1"), -1) << "not the object itself";
  e->SetValueText("Child1");
  EXPECT_EQ(master->Child(), child);
  EXPECT_EQ(e->ValueText(), "Child1");
  // Memo1 exists but is of the wrong kind, and Nobody doesn't exist. Both raise an error, and the
  // reference set before survives them.
  EXPECT_ANY_THROW(e->SetValueText("Memo1"));
  EXPECT_ANY_THROW(e->SetValueText("Nobody"));
  EXPECT_EQ(master->Child(), child);
  // Empty text is a valid entry here: it clears the reference.
  e->SetValueText("");
  EXPECT_EQ(master->Child(), nullptr);
}

TEST(PropertyLists, ASelectionSharesOnlyCommonMultiSelectRows) {
  TfrxReport report;
  auto* memo = new TfrxMemoView(&report);
  auto* picture = new TfrxPictureView(&report);
  memo->SetName("Memo1");
  picture->SetName("Picture1");
  auto single = MergeSelectionProperties({memo}, nullptr);
  EXPECT_NE(Row(single.get(), "Name"), nullptr);
  EXPECT_NE(Row(single.get(), "Memo"), nullptr);

  // A row for several objects needs a property they share and one that may be edited for several
  // at once. Name fails on the second count, although both objects have it.
  auto both = MergeSelectionProperties({memo, picture}, nullptr);
  EXPECT_EQ(Row(both.get(), "Name"), nullptr) << "the name serves one object only";
  EXPECT_EQ(Row(both.get(), "Memo"), nullptr);
  EXPECT_EQ(Row(both.get(), "AutoSize"), nullptr);
  TfrxPropertyItem* left = Row(both.get(), "Left");
  ASSERT_NE(left, nullptr);
  // One editor stands for both objects, so a single text is written to each of them.
  EXPECT_EQ(left->Editor()->ObjectCount(), 2);
  left->Editor()->SetValueText("12.5");
  EXPECT_DOUBLE_EQ(memo->Left(), 12.5);
  EXPECT_DOUBLE_EQ(picture->Left(), 12.5);
  // The frame is edited for one object at a time.
  EXPECT_EQ(Row(both.get(), "Frame"), nullptr);
  // Sub-rows act on every object's own sub-object.
  auto* other = new TfrxMemoView(&report);
  other->SetName("Memo2");
  auto memos = MergeSelectionProperties({memo, other}, nullptr);
  TfrxPropertyItem* font = Row(memos.get(), "Font");
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->SubProperty(), nullptr);
  // The two memos have separate fonts. The Size row holds both, so 17 reaches each font and
  // neither object is given the other's.
  Row(font->SubProperty(), "Size")->Editor()->SetValueText("17");
  EXPECT_EQ(memo->Font()->Size(), 17);
  EXPECT_EQ(other->Font()->Size(), 17);
  // An empty selection gives null rather than an empty list, so a caller must test the pointer
  // before reading rows.
  EXPECT_EQ(MergeSelectionProperties({}, nullptr), nullptr);
}

TEST(PropertyLists, HiddenPropertiesAndEmptyObjectsLeaveNoRows) {
  TfrxReport report;
  auto* memo = new TfrxMemoView(&report);
  // Names are separated by semicolons and hidden for the class given. The lists are built after
  // this call, so they take it into account.
  RegisteredPropertyEditors()->HidePropertiesOf(TfrxSysMemoView::StaticClass(), "TagStr;URL");
  auto memoList = MergeSelectionProperties({memo}, nullptr);
  EXPECT_NE(Row(memoList.get(), "TagStr"), nullptr) << "hidden on another class only";
  auto* sys = new TfrxSysMemoView(&report);
  auto sysList = MergeSelectionProperties({sys}, nullptr);
  EXPECT_EQ(Row(sysList.get(), "TagStr"), nullptr);
  EXPECT_EQ(Row(sysList.get(), "URL"), nullptr);
  EXPECT_NE(Row(sysList.get(), "Memo"), nullptr);
  // Events stay: they are named procedures, held as strings.
  TfrxPropertyItem* before = Row(sysList.get(), "OnBeforePrint");
  ASSERT_NE(before, nullptr);
  // The event is recognised by its property type, which tells it apart from an ordinary string.
  EXPECT_EQ(before->Editor()->PropertyInfo()->PropType, TypeInfoTfrxNotifyEvent());
}
