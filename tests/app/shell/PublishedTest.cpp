// The shell's controls and settings reached by name, as stored forms and scripts reach
// them: each class's published list in its order, and a stored form that keeps the
// values of the program's edit and date picker.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/CompanyInfo.h"
#include "app/shell/Settings.h"
#include "app/shell/zrCtrls.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"

namespace {

std::vector<String> Names(const std::vector<PPropInfo>& Infos) {
  std::vector<String> names;
  for (PPropInfo p : Infos) names.push_back(p->Name);
  return names;
}

TEST(ShellPublished, EachClassPublishesItsListInOrder) {
  THarness h;
  // Name, the type the property carries, and whether a form stores it: the typed values
  // of an edit are views of its text and a picker's date and time are parts of its one
  // stored value; the settings live in their tables, never in a form.
  struct TProp {
    const char* Name;
    const char* Type;
    bool Stored;
  };
  struct TCase {
    TClass Class;
    TClass Base;
    std::vector<TProp> Own;
  };
  const TCase cases[] = {
      {TzrEdit::StaticClass(),
       TEdit::StaticClass(),
       {{"Alignment", "TAlignment", true},
        {"ColorOnEnter", "TColor", true},
        {"ColorOnReadOnly", "TColor", true},
        {"TabOnEnter", "Boolean", true},
        {"EditType", "TEditType", true},
        {"AsDouble", "Double", false},
        {"AsInteger", "Integer", false},
        {"AsDate", "Variant", false},
        {"AsDateTime", "Variant", false},
        {"AsVariant", "Variant", false}}},
      {TzrDateTimePicker::StaticClass(),
       TDateTimePicker::StaticClass(),
       {{"AsDate", "Variant", false}, {"AsTime", "Variant", false}, {"AsDateTime", "Variant", true}}},
      {TKeyValue2::StaticClass(),
       TRecordSet::StaticClass(),
       {{"FeedbackPrompt", "Boolean", false}, {"DailyTipPrompt", "Boolean", false}, {"GetStartPrompt", "Boolean", false}}},
      {TPickListSet::StaticClass(), TRecordSet::StaticClass(), {{"Count", "Integer", false}}},
      // The profile dialog's values are its controls' texts, which the form keeps.
      {TCompanyInfoFrm::StaticClass(),
       TADlgFrm::StaticClass(),
       {{"CompanyName", "String", false},
        {"Lawman", "String", false},
        {"Tel", "String", false},
        {"Fax", "String", false},
        {"Address", "String", false},
        {"Zip", "String", false},
        {"Profile", "String", false}}},
      // The combo box and the memo change behaviour only.
      {TzrComboBox::StaticClass(), TComboBox::StaticClass(), {}},
      {TzrMemo::StaticClass(), TMemo::StaticClass(), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class->Name);
    // Found by name, as a stored form's reader finds it (the settings and the dialog are
    // made in code).
    if (c.Class->InheritsFrom(TControl::StaticClass()) && !c.Class->InheritsFrom(TCustomForm::StaticClass())) {
      EXPECT_EQ(GetClass(c.Class->Name), c.Class);
    }
    const std::vector<PPropInfo>& all = GetPropInfos(c.Class);
    const std::vector<String> base = Names(GetPropInfos(c.Base));
    ASSERT_EQ(all.size(), base.size() + c.Own.size());
    EXPECT_EQ(Names(std::vector<PPropInfo>(all.begin(), all.begin() + base.size())), base);
    std::unique_ptr<TObject> fresh(c.Class->Create(nullptr));
    auto* persistent = static_cast<TPersistent*>(fresh.get());
    for (std::size_t i = 0; i < c.Own.size(); ++i) {
      PPropInfo p = all[base.size() + i];
      const TProp& want = c.Own[i];
      SCOPED_TRACE(want.Name);
      EXPECT_EQ(p->Name, want.Name);
      EXPECT_EQ(p->DeclaringClass, c.Class);
      EXPECT_EQ(p->PropType->Name, want.Type);
      EXPECT_TRUE(p->Writable());
      EXPECT_EQ(IsStoredProp(persistent, p), want.Stored);
    }
  }
  // What a fresh edit holds is each property's default, which a form leaves out.
  TzrEdit edit;
  for (const char* name : {"Alignment", "ColorOnEnter", "ColorOnReadOnly", "TabOnEnter", "EditType"}) {
    PPropInfo p = GetPropInfo(&edit, name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->HasDefault) << name;
    EXPECT_TRUE(IsDefaultPropValue(&edit, p)) << name;
  }
  EXPECT_EQ(GetOrdProp(&edit, "ColorOnEnter"), 0xFFFF00);
  EXPECT_EQ(GetOrdProp(&edit, "ColorOnReadOnly"), 0x00FFFF);
  EXPECT_EQ(GetEnumProp(&edit, "EditType"), "etFree");
  // Reached by name, the profile's values are the controls' texts.
  TCompanyInfoFrm profile(nullptr);
  SetStrProp(&profile, "Lawman", "张经理");
  EXPECT_EQ(profile.EdtLawMan1->Text(), "张经理");
  profile.MemIntrol1->SetText("专营东北线路");
  EXPECT_EQ(GetStrProp(&profile, "Profile"), "专营东北线路");
}

// A property's value as text, or the error reading it raises (an edit's text that is no
// whole number has no AsInteger).
String Shown(TObject* Object, PPropInfo Info) {
  try {
    Variant v = GetPropValue(Object, Info);
    return VarIsNull(v) ? String("Null") : VarToStr(v);
  } catch (const Exception& e) {
    return "error: " + e.Message();
  }
}

// Every published value of the object but its events and sub-objects.
std::vector<std::pair<String, String>> Values(TObject* Object) {
  std::vector<std::pair<String, String>> out;
  for (PPropInfo p : GetPropInfos(Object->ClassType()))
    if (p->Kind() != tkMethod && p->Kind() != tkClass) out.emplace_back(p->Name, Shown(Object, p));
  return out;
}

std::size_t Occurrences(const String& Text, const String& Word) {
  std::size_t n = 0;
  for (auto at = Text.find(Word); at != String::npos; at = Text.find(Word, at + 1)) ++n;
  return n;
}

TEST(ShellPublished, StoredFormKeepsTheEditsAndThePickersValues) {
  THarness h;
  TForm form(nullptr);
  form.SetName("SearchForm");
  auto* edit = new TzrEdit(&form);
  edit->SetName("Amount");
  edit->SetParent(&form);
  auto* plain = new TzrEdit(&form);  // left as made
  plain->SetName("Note");
  plain->SetParent(&form);
  auto* picker = new TzrDateTimePicker(&form);
  picker->SetName("Departure");
  picker->SetParent(&form);
  // Each published property unlike what the control starts with, set by name.
  SetPropValue(edit, "Alignment", Variant("taRightJustify"));
  SetPropValue(edit, "ColorOnEnter", Variant(0x00FF00));
  SetPropValue(edit, "ColorOnReadOnly", Variant(0xC0C0C0));
  SetPropValue(edit, "TabOnEnter", Variant(false));
  SetPropValue(edit, "EditType", Variant("etNumber"));
  SetPropValue(edit, "AsDouble", Variant(12.5));
  EXPECT_EQ(edit->Text(), "12.5");
  const TDateTime departure = EncodeDate(2013, 1, 19) + EncodeTime(8, 30, 15, 0);
  SetPropValue(picker, "AsDateTime", VarFromDateTime(departure));
  EXPECT_EQ(VarToDateTime(GetPropValue(picker, "AsDate")), EncodeDate(2013, 1, 19));
  const auto editValues = Values(edit), plainValues = Values(plain), pickerValues = Values(picker);

  TStringStream out;
  out.WriteComponent(&form);
  const String bytes = out.DataString();
  // The values that differ from the start ones are written once; the plain edit's are
  // its defaults and are left out; the edit's typed values travel in its text and the
  // picker's date and time in its one value.
  for (const char* name : {"Alignment", "ColorOnEnter", "ColorOnReadOnly", "TabOnEnter", "EditType", "AsDateTime"})
    EXPECT_EQ(Occurrences(bytes, name), 1u) << name;
  for (const char* name : {"AsDouble", "AsInteger", "AsVariant", "AsTime"})
    EXPECT_EQ(Occurrences(bytes, name), 0u) << name;
  EXPECT_EQ(Occurrences(bytes, "AsDate"), 1u) << "only as part of AsDateTime";

  TStringStream in(bytes);
  std::unique_ptr<TComponent> copy(in.ReadComponent(nullptr));
  auto* editCopy = dynamic_cast<TzrEdit*>(copy->FindComponent("Amount"));
  auto* plainCopy = dynamic_cast<TzrEdit*>(copy->FindComponent("Note"));
  auto* pickerCopy = dynamic_cast<TzrDateTimePicker*>(copy->FindComponent("Departure"));
  ASSERT_TRUE(editCopy && plainCopy && pickerCopy);
  EXPECT_EQ(Values(editCopy), editValues);
  EXPECT_EQ(Values(plainCopy), plainValues);
  EXPECT_EQ(Values(pickerCopy), pickerValues);
  EXPECT_EQ(editCopy->AsDouble(), 12.5);
  EXPECT_EQ(editCopy->EditType(), etNumber);
  EXPECT_FALSE(editCopy->TabOnEnter());
  EXPECT_EQ(VarToDateTime(pickerCopy->AsDateTime()), departure);
}

}  // namespace
