// What the preview control, the toolbar dock and the flat combo boxes publish, and what
// a form stream keeps of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxDock.h"
#include "report/preview/frxPreview.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// The names a class publishes itself, in declaration order; events only when asked.
std::vector<String> OwnNames(TClass Class, bool Events) {
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(Class))
    if (info->DeclaringClass == Class && (Events || info->Kind() != tkMethod)) names.push_back(info->Name);
  return names;
}

// Each named published property of Class declares that default, so it is not written
// while it holds it.
void ExpectDefaults(TClass Class, std::initializer_list<std::pair<const char*, Int64>> Defaults) {
  for (const auto& [name, value] : Defaults) {
    PPropInfo info = GetPropInfo(Class, name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->HasDefault) << name;
    EXPECT_EQ(info->Default, value) << name;
  }
}

// A control that Set sets up on a form of its own, as the form's stream gives it back;
// Copy holds the form read back.
template <class C>
C* ReadBackOnItsForm(std::unique_ptr<TForm>& Copy, const std::function<void(C*)>& Set) {
  RegisterClasses({C::StaticClass()});
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 400, 300));
  form->SetName("HostForm");
  auto* control = new C(form.get());
  control->SetName("Control1");
  control->SetParent(form.get());
  Set(control);
  Copy = ReadBackForm(form.get());
  return dynamic_cast<C*>(Copy->FindComponent("Control1"));
}

TEST(LibraryControlsPublishedTest, NamesInDeclarationOrder) {
  struct TCase {
    TClass Class;
    bool Events;
    std::vector<String> Names;
  } cases[] = {
      {TfrxPreview::StaticClass(), true, {"Align", "OutlineVisible", "OnClick", "OnPageChanged"}},
      {TfrxDock::StaticClass(), true, {"RowSize"}},
      {TfrxToolBar::StaticClass(), true, {"Orientation", "CanFloat"}},
      {TfrxComboEdit::StaticClass(), true, {"Glyph", "ButtonHint", "ButtonEnabled", "OnButtonClick"}},
      {TfrxComboBox::StaticClass(),
       false,
       {"Color", "DragMode", "DragCursor", "DropDownCount", "Enabled", "Font", "ItemHeight", "Items", "ListWidth",
        "MaxLength", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Sorted", "TabOrder",
        "TabStop", "Text", "ReadOnly", "Visible", "ItemIndex", "Anchors", "BiDiMode", "Constraints", "DragKind",
        "ParentBiDiMode"}},
      {TfrxFontComboBox::StaticClass(),
       true,
       {"ShowMRU",       "MRURegKey",      "Text",           "Color",       "DragMode",   "DragCursor",
        "DropDownCount", "Enabled",        "Font",           "ParentColor", "ParentFont", "ParentShowHint",
        "PopupMenu",     "ShowHint",       "TabOrder",       "TabStop",     "Visible",    "OnChange",
        "OnClick",       "OnDblClick",     "OnDragDrop",     "OnDragOver",  "OnDropDown", "OnEndDock",
        "OnEndDrag",     "OnEnter",        "OnExit",         "OnKeyDown",   "OnKeyPress", "OnKeyUp",
        "OnStartDock",   "OnStartDrag",    "Anchors",        "BiDiMode",    "Constraints", "DragKind",
        "ParentBiDiMode"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(OwnNames(c.Class, c.Events), c.Names) << c.Class->Name;
  // What the font box has after creation is not written.
  ExpectDefaults(TfrxFontComboBox::StaticClass(), {{"ShowMRU", 1}, {"DropDownCount", 12}, {"TabStop", 1}});
  // The combo box's change, click, key and drag events.
  for (const char* name : {"OnChange", "OnClick", "OnKeyDown", "OnDragDrop", "OnEndDock"}) {
    PPropInfo info = GetPropInfo(TfrxComboBox::StaticClass(), name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->Kind(), tkMethod) << name;
  }
}

// Writes Source into a form stream and reads it back into Target.
void RoundTrip(TComponent* Source, TComponent* Target) {
  TMemoryStream stream;
  stream.WriteComponent(Source);
  stream.SetPosition(0);
  stream.ReadComponent(Target);
}

TEST(LibraryControlsPublishedTest, FormStreamsKeepChangedSettings) {
  THarness h;
  TForm form(Application);

  auto* box = new TfrxComboBox(&form);
  box->SetParent(&form);
  box->Items()->SetCommaText("北京,上海,广州");
  box->SetItemIndex(1);
  box->SetListWidth(220);
  box->SetReadOnly(true);
  box->SetDropDownCount(12);
  box->SetMaxLength(6);
  auto* boxBack = new TfrxComboBox(&form);
  boxBack->SetParent(&form);
  RoundTrip(box, boxBack);
  EXPECT_EQ(boxBack->Items()->CommaText(), "北京,上海,广州");
  EXPECT_EQ(boxBack->ItemIndex(), 1);
  EXPECT_EQ(boxBack->ListWidth(), 220);
  EXPECT_TRUE(boxBack->ReadOnly());
  EXPECT_EQ(boxBack->DropDownCount(), 12);
  EXPECT_EQ(boxBack->MaxLength(), 6);

  // The edit with a button owns its button panel, so it is set by name as the designer's
  // inspector and the scripts do.
  TfrxComboEdit edit(&form);
  edit.SetParent(&form);
  SetPropValue(&edit, "ButtonHint", Variant(String("选择表达式")));
  SetPropValue(&edit, "ButtonEnabled", Variant(false));
  EXPECT_EQ(edit.ButtonHint(), "选择表达式");
  EXPECT_FALSE(edit.ButtonEnabled());
  EXPECT_EQ(GetPropValue(&edit, "ButtonHint").AsString(), "选择表达式");

  auto* dock = new TfrxDock(&form);
  dock->SetParent(&form);
  dock->SetRowSize(30);
  auto* dockBack = new TfrxDock(&form);
  dockBack->SetParent(&form);
  RoundTrip(dock, dockBack);
  EXPECT_EQ(dockBack->RowSize(), 30);
}

// The font box fills its list when its form is read; the recent fonts stay off here, so
// the registry is not touched.
TEST(LibraryControlsPublishedTest, FontBoxSettingsComeBackWithItsForm) {
  THarness h;
  RegisterClasses({TfrxFontComboBox::StaticClass()});
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 400, 300));
  form->SetName("FontForm");
  auto* fresh = new TfrxFontComboBox(form.get());
  fresh->SetName("Fresh");
  fresh->SetParent(form.get());
  String untouched = StreamBytes(fresh);
  for (const char* n : {"ShowMRU", "DropDownCount", "Text", "TabStop", "BiDiMode"})
    EXPECT_FALSE(Stores(untouched, n)) << n;
  delete fresh;  // read back it would load the recent fonts

  auto* font = new TfrxFontComboBox(form.get());
  font->SetName("FontBox");
  font->SetParent(form.get());
  font->SetShowMRU(false);
  font->ReloadFonts();
  ASSERT_GE(Screen->Fonts()->Count(), 3);
  String chosen = Screen->Fonts()->Strings(2);
  font->SetItemIndex(2);
  font->SetMRURegKey("\\Software\\Tours\\Fonts");
  font->SetDropDownCount(20);
  font->SetBiDiMode(bdRightToLeft);
  font->Constraints()->SetMinWidth(180);

  std::unique_ptr<TForm> copy = ReadBackForm(form.get());
  auto* back = dynamic_cast<TfrxFontComboBox*>(copy->FindComponent("FontBox"));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->ShowMRU());
  EXPECT_EQ(back->MRURegKey(), "\\Software\\Tours\\Fonts");
  EXPECT_EQ(back->Text(), chosen);
  EXPECT_EQ(back->Items()->Count(), Screen->Fonts()->Count());
  EXPECT_EQ(back->DropDownCount(), 20);
  EXPECT_EQ(back->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(back->Constraints()->MinWidth(), 180);
  back->SetWidth(100);  // the limit read back holds
  EXPECT_EQ(back->Width(), 180);
}

// A preview dropped on a form keeps its alignment and whether its outline shows; the
// outline shows after creation, so only a hidden one is written.
TEST(LibraryControlsPublishedTest, PreviewSettingsComeBackWithItsForm) {
  THarness h;
  ExpectDefaults(TfrxPreview::StaticClass(), {{"OutlineVisible", 1}});
  for (const auto& setting : {std::pair{alClient, false}, std::pair{alRight, true}}) {
    const TAlign align = setting.first;
    const bool visible = setting.second;
    std::unique_ptr<TForm> copy;
    TfrxPreview* back = ReadBackOnItsForm<TfrxPreview>(copy, [&](TfrxPreview* Preview) {
      Preview->SetAlign(align);
      Preview->SetOutlineVisible(visible);
    });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Align(), align);
    EXPECT_EQ(back->OutlineVisible(), visible);
  }
}

// A toolbar of a form keeps the docks it may go into and whether it may float; what it
// has after creation is not written.
TEST(LibraryControlsPublishedTest, ToolbarSettingsComeBackWithItsForm) {
  THarness h;
  PPropInfo orientation = GetPropInfo(TfrxToolBar::StaticClass(), "Orientation");
  ASSERT_NE(orientation, nullptr);
  EXPECT_EQ(orientation->Kind(), tkEnumeration);
  EXPECT_EQ(orientation->PropType->EnumNames, (std::vector<String>{"toAny", "toVertOnly", "toHorzOnly"}));
  ExpectDefaults(TfrxToolBar::StaticClass(), {{"Orientation", toAny}, {"CanFloat", 1}});
  for (const auto& setting : {std::pair{toVertOnly, false}, std::pair{toHorzOnly, true}}) {
    const auto kind = setting.first;
    const bool canFloat = setting.second;
    std::unique_ptr<TForm> copy;
    TfrxToolBar* back = ReadBackOnItsForm<TfrxToolBar>(copy, [&](TfrxToolBar* Bar) {
      Bar->SetOrientation(kind);
      Bar->SetCanFloat(canFloat);
    });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Orientation(), kind);
    EXPECT_EQ(back->CanFloat(), canFloat);
  }
}

}  // namespace
