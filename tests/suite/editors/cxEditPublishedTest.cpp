/*
 * Checks which published properties of the editors would be written with a form, and that a form
 * with three editors comes back from a stream with its settings. The earlier tests ask Stored
 * about a property by name before and after a setter runs, so each shows both the silent default
 * and the written value. The last test makes the real round trip through a writer and a reader.
 * The fixture supplies the harness, the form and the editors placed on it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Properties.h"
#include "platform/ui/Harness.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxSpinEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// Combines the two questions that decide writing: whether the property wants to be stored and
// whether its value differs from the default. An unknown name fails the test but does not stop it,
// so the null check keeps the later calls from using a missing entry.
bool Stored(TObject* O, const char* Name) {
  PPropInfo Info = GetPropInfo(O, Name);
  EXPECT_NE(Info, nullptr) << Name;
  return Info != nullptr && IsStoredProp(O, Info) && !IsDefaultPropValue(O, Info);
}

class PublishedTest : public ::testing::Test {
public:
  THarness H;
  // Declared after the harness, so the form and its editors are destroyed while the harness still
  // exists.
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 200));
  template <class T>
  T* Make() {
    // The form is the owner, so tests use the returned pointer without deleting it, and only while
    // the form lives.
    auto* E = new T(Form.get());
    E->AfterConstruction();
    E->SetParent(Form.get());
    return E;
  }
};

TEST_F(PublishedTest, TextEditorWritesOnlyWhatWasSet) {
  auto* E = Make<TcxTextEdit>();
  TcxTextEditProperties* P = E->Properties();
  // Each case is checked before and after its setter. SetReadOnly(false) gives the value an
  // untouched ReadOnly would show anyway, yet it is written afterwards: what counts is that it was
  // assigned, not that it differs.
  struct Case {
    const char* Name;
    std::function<void()> Set;
  } Cases[] = {{"MaxLength", [&] { P->SetMaxLength(0); }},
               {"ReadOnly", [&] { P->SetReadOnly(false); }},
               {"Alignment", [&] { P->Alignment()->SetHorz(taLeftJustify); }},
               {"CharCase", [&] { P->SetCharCase(ecUpperCase); }},
               {"AutoSelect", [&] { P->SetAutoSelect(false); }}};
  for (const Case& C : Cases) {
    EXPECT_FALSE(Stored(P, C.Name)) << C.Name;
    C.Set();
    EXPECT_TRUE(Stored(P, C.Name)) << C.Name;
  }
  // The style writes what it sets, less the button values a plain text editor leaves out.
  EXPECT_FALSE(Stored(E->Style(), "BorderStyle"));
  E->Style()->SetEditBorderStyle(ebsFlat);
  EXPECT_TRUE(Stored(E->Style(), "BorderStyle"));
  EXPECT_EQ(GetEnumProp(E->Style(), "BorderStyle"), "ebsFlat");
  E->Style()->SetButtonStyle(bts3D);
  EXPECT_FALSE(Stored(E->Style(), "ButtonStyle"));
  auto* Combo = Make<TcxComboBox>();
  // The same setter with the same value as on the text editor, but here it is written: the answer
  // depends on the editor the style belongs to.
  Combo->Style()->SetButtonStyle(bts3D);
  EXPECT_TRUE(Stored(Combo->Style(), "ButtonStyle"));
}

TEST_F(PublishedTest, CheckBoxWritesChangedTextsValuesCaptionAndState) {
  auto* B = Make<TcxCheckBox>();
  TcxCheckBoxProperties* P = B->Properties();
  EXPECT_FALSE(Stored(P, "DisplayGrayed"));
  P->SetDisplayGrayed("unknown");
  EXPECT_TRUE(Stored(P, "DisplayGrayed"));
  // Each text is tracked by itself, so setting the grayed one leaves this one unwritten.
  EXPECT_FALSE(Stored(P, "DisplayChecked"));
  EXPECT_FALSE(Stored(P, "ValueChecked"));
  P->SetValueChecked(Variant("Y"));
  EXPECT_TRUE(Stored(P, "ValueChecked"));
  EXPECT_FALSE(Stored(P, "Caption"));
  // Never written as a setting: a caption set on purpose, an empty one too, writes itself
  // (EditorsStreamTest.ACheckBoxCaptionSetOnPurposeComesBackSetEvenWhenEmpty).
  P->SetCaption("");
  EXPECT_TRUE(P->IsCaptionAssigned());
  EXPECT_FALSE(IsStoredProp(P, GetPropInfo(P, "Caption")));
  EXPECT_FALSE(Stored(B, "State"));
  B->SetChecked(true);
  EXPECT_TRUE(Stored(B, "State"));
  // State already carries the check mark, so writing Checked as well would store the same fact
  // twice.
  EXPECT_FALSE(IsStoredProp(B, GetPropInfo(B, "Checked")));
  // Reading a state by name sets it.
  SetEnumProp(B, "State", "cbsUnchecked");
  EXPECT_FALSE(B->Checked());
}

TEST_F(PublishedTest, SpinAndComboDefaults) {
  auto* S = Make<TcxSpinEdit>();
  TcxSpinEditProperties* P = S->Properties();
  // An explicitly empty display format is written as a flag of the class's own (the form
  // stream tests read it back), not as the format itself.
  P->SetDisplayFormat("");
  // Passes when either half says no: not stored, or stored but equal to the default.
  EXPECT_FALSE(IsStoredProp(P, GetPropInfo(P, "DisplayFormat")) && !IsDefaultPropValue(P, GetPropInfo(P, "DisplayFormat")));
  P->SetDisplayFormat("0.00");
  EXPECT_TRUE(Stored(P, "DisplayFormat"));
  EXPECT_FALSE(Stored(P, "Increment"));
  P->SetIncrement(0.5);
  EXPECT_TRUE(Stored(P, "Increment"));
  EXPECT_FALSE(Stored(P, "ValueType"));
  P->SetValueType(vtFloat);
  EXPECT_TRUE(Stored(P, "ValueType"));
  EXPECT_FALSE(Stored(P, "MaxValue"));
  // Sets the bound through the property information, by name, instead of the setter; the getter
  // below shows that 99 arrived.
  SetFloatProp(P, GetPropInfo(P, "MaxValue"), 99);
  EXPECT_TRUE(Stored(P, "MaxValue"));
  EXPECT_EQ(P->GetMaxValue(), 99);
  EXPECT_FALSE(Stored(S, "Value"));
  S->SetValue(Variant(3));
  EXPECT_TRUE(Stored(S, "Value"));
  auto* C = Make<TcxComboBox>();
  EXPECT_FALSE(Stored(C->Properties(), "DropDownRows"));
  SetOrdProp(C->Properties(), GetPropInfo(C->Properties(), "DropDownRows"), 12);
  EXPECT_EQ(C->Properties()->DropDownRows(), 12);
  EXPECT_TRUE(Stored(C->Properties(), "DropDownRows"));
}

}  // namespace

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

namespace {

TEST_F(PublishedTest, EditorsOnAFormSurviveWritingAndReading) {
  // The reader creates the editors from the class names in the stream, so the classes must be
  // registered before reading.
  RegisterClasses({TcxTextEdit::StaticClass(), TcxCheckBox::StaticClass(), TcxSpinEdit::StaticClass(),
                   TForm::StaticClass()});
  Form->SetName("CustomerForm");
  auto* Edit = Make<TcxTextEdit>();
  // The names are what FindComponent later uses to find the editors in the copy.
  Edit->SetName("CityEdit");
  Edit->Properties()->SetMaxLength(20);
  Edit->Style()->SetEditBorderStyle(ebsFlat);
  Edit->SetText("Xi'an");
  auto* Box = Make<TcxCheckBox>();
  Box->SetName("InsuredBox");
  Box->Properties()->SetCaption("&Insured");
  Box->Properties()->SetDisplayGrayed("unknown");
  Box->SetChecked(true);
  auto* Spin = Make<TcxSpinEdit>();
  Spin->SetName("AgeSpin");
  Spin->Properties()->SetMaxValue(120);
  Spin->SetValue(Variant(42));
  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteRootComponent(Form.get());
  // Writing leaves the position at the end, so reading has to start again from 0.
  Stream.SetPosition(0);
  auto Copy = MakeTestForm(Rect(0, 0, 300, 200));
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Copy.get());
  auto* E = dynamic_cast<TcxTextEdit*>(Copy->FindComponent("CityEdit"));
  auto* B = dynamic_cast<TcxCheckBox*>(Copy->FindComponent("InsuredBox"));
  auto* S = dynamic_cast<TcxSpinEdit*>(Copy->FindComponent("AgeSpin"));
  // The casts give null for a missing editor or one of the wrong class, so these stop the test
  // before the pointers are used.
  ASSERT_NE(E, nullptr);
  ASSERT_NE(B, nullptr);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(E->Properties()->GetMaxLength(), 20);
  EXPECT_EQ(E->Style()->EditBorderStyle(), ebsFlat);
  EXPECT_EQ(E->Text(), "Xi'an");
  EXPECT_EQ(B->Properties()->Caption(), "&Insured");
  // The caption is not stored as an ordinary property, so this shows that its separate way of
  // being written keeps the assigned mark too.
  EXPECT_TRUE(B->Properties()->IsCaptionAssigned());
  EXPECT_EQ(B->Properties()->DisplayGrayed(), "unknown");
  EXPECT_TRUE(B->Checked());
  EXPECT_EQ(S->Properties()->GetMaxValue(), 120);
  EXPECT_EQ(S->Value(), Variant(Int64(42)));
}

}  // namespace
