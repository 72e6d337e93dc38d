// What the date, combo and image pieces of the edits publish: the names forms, scripts and
// the inspector reach them by, the defaults that keep a stored form small, and a stored
// form that brings non-default settings back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ActnList.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Where each name stands in the class's published list; -1 when it is not published.
std::vector<int> PositionsOf(TClass Class, const std::vector<const char*>& Names) {
  // The list also holds inherited properties, so an index is a place in the whole published list
  // of the class and not among its own properties. Only the relative size of two positions means
  // anything to the caller.
  const std::vector<PPropInfo>& props = GetPropInfos(Class);
  std::vector<int> at;
  for (const char* n : Names) {
    int found = -1;
    for (std::size_t i = 0; i < props.size(); ++i)
      if (props[i]->Name == n) found = static_cast<int>(i);
    // One entry is pushed per name, found or not, so the result runs parallel to Names and the
    // caller can use the same index for both.
    at.push_back(found);
  }
  return at;
}

// One row per class. The order of Names is checked for every row; Exact adds a second comparison
// that also catches names the row does not list.
struct TPublishedCase {
  TClass Class;
  // Names in the order the class publishes them (other names may stand between them).
  std::vector<const char*> Names;
  // The class itself publishes exactly these names, in this order, and nothing else.
  bool Exact;
};

TEST(EditorsPublished, NamesStandInTheirOrder) {
  const TPublishedCase cases[] = {
      {TDBDateTimeEditEh::StaticClass(),
       {"Alignment", "AlwaysShowBorder", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle", "Color", "Constraints",
        "Ctl3D", "DataField", "DataSource", "EditButton", "EditButtons", "Flat", "HighlightRequired", "Images", "Kind",
        "EditFormat", "MRUList", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ReadOnly", "Value",
        "Visible", "OnButtonClick", "OnButtonDown", "OnCheckDrawRequiredState", "OnCloseUp", "OnDropDown",
        "OnGetImageIndex", "OnUpdateData", "OnClick", "OnMouseUp", "OnStartDock", "OnStartDrag"},
       false},
      {TDBComboBoxEh::StaticClass(),
       {"Alignment", "AlwaysShowBorder", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle", "CharCase", "Color",
        "Constraints", "Ctl3D", "DataField", "DataSource", "DropDownBox", "EditButton", "EditButtons", "EditMask", "Flat",
        "HighlightRequired", "Images", "Items", "KeyItems", "MaxLength", "MRUList", "ParentBiDiMode", "ParentColor",
        "ParentCtl3D", "ParentFont", "ReadOnly", "Text", "Visible", "WordWrap", "OnButtonClick", "OnButtonDown",
        "OnCheckDrawRequiredState", "OnCloseUp", "OnDropDown", "OnGetImageIndex", "OnGetItemImageIndex", "OnNotInList",
        "OnUpdateData", "OnClick", "OnMouseUp", "OnStartDock", "OnStartDrag"},
       false},
      // The check box has no double clicks: a second click is another toggle.
      {TDBCheckBoxEh::StaticClass(),
       {"Action",         "Alignment",      "AllowGrayed",    "AlwaysShowBorder", "Anchors",       "BiDiMode",
        "Caption",        "Checked",        "Color",          "Constraints",      "Ctl3D",         "DataField",
        "DataSource",     "DragCursor",     "DragKind",       "DragMode",         "Enabled",       "Flat",
        "Font",           "ParentBiDiMode", "ParentColor",    "ParentCtl3D",      "ParentFont",    "ParentShowHint",
        "PopupMenu",      "ReadOnly",       "ShowHint",       "State",            "TabOrder",      "TabStop",
        "ValueChecked",   "ValueUnchecked", "Visible",        "OnClick",          "OnContextPopup", "OnDragDrop",
        "OnDragOver",     "OnEndDock",      "OnEndDrag",      "OnEnter",          "OnExit",        "OnKeyDown",
        "OnKeyPress",     "OnKeyUp",        "OnMouseDown",    "OnMouseMove",      "OnMouseUp",     "OnStartDock",
        "OnStartDrag"},
       true},
      {TSpecRowEh::StaticClass(),
       {"CellsText", "Color", "Font", "ShortCut", "ShowIfNotInKeyList", "Value", "Visible"},
       true},
      {TEditImageEh::StaticClass(), {"ImageIndex", "Images", "UseImageHeight", "Visible", "Width"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class->Name);
    std::vector<int> at = PositionsOf(c.Class, c.Names);
    for (std::size_t i = 0; i < at.size(); ++i) {
      EXPECT_GE(at[i], 0) << c.Names[i] << " is not published";
      // Neighbours are compared only when both were found. Positions 4, -1, 6 therefore report one
      // missing name and no order failure caused by the -1. Other published names may stand
      // between two listed ones, since the positions need only rise, not follow directly.
      if (i > 0 && at[i] >= 0 && at[i - 1] >= 0) {
        EXPECT_GT(at[i], at[i - 1]) << c.Names[i] << " out of order";
      }
    }
    // A row with Exact false may leave out properties the class publishes; here they would show up
    // as a difference.
    if (c.Exact) {
      // Nothing else of its own (the component's name, tag and bounds come from the base).
      std::vector<String> own, expected(c.Names.begin(), c.Names.end());
      // The declaring class separates what the class publishes itself from what it inherits. The
      // names are collected in published order, so the vector comparison below checks content,
      // count and order at once.
      for (PPropInfo p : GetPropInfos(c.Class))
        if (p->DeclaringClass == c.Class) own.push_back(p->Name);
      EXPECT_EQ(own, expected);
    }
  }
}

// The expected default of one property. A property may be left out of a stored form while it holds
// its default, so changing a default changes what existing forms mean when they are read.
struct TDefaultCase {
  TClass Class;
  const char* Name;
  bool HasDefault;
  // One signed integer serves for enum values, booleans as 0 or 1 and plain numbers; ImageIndex
  // needs the sign for its -1.
  Int64 Default;
};

TEST(EditorsPublished, DefaultsKeepUnchangedSettingsOutOfForms) {
  const TDefaultCase cases[] = {
      {TDBComboBoxEh::StaticClass(), "CharCase", true, ecNormal},
      {TDBComboBoxEh::StaticClass(), "WordWrap", true, 0},
      {TDBCheckBoxEh::StaticClass(), "BiDiMode", true, bdLeftToRight},
      {TDBCheckBoxEh::StaticClass(), "ParentBiDiMode", true, 1},
      {TDBCheckBoxEh::StaticClass(), "ParentColor", true, 1},
      {TDBCheckBoxEh::StaticClass(), "ParentCtl3D", true, 1},
      {TDBCheckBoxEh::StaticClass(), "TabStop", true, 1},
      {TDBDateTimeEditEh::StaticClass(), "ParentBiDiMode", true, 1},
      {TDBDateTimeEditEh::StaticClass(), "ParentCtl3D", true, 1},
      {TDBComboBoxEh::StaticClass(), "ParentBiDiMode", true, 1},
      {TDBComboBoxEh::StaticClass(), "ParentCtl3D", true, 1},
      {TSpecRowEh::StaticClass(), "ShortCut", true, 32814},
      {TSpecRowEh::StaticClass(), "ShowIfNotInKeyList", true, 1},
      {TSpecRowEh::StaticClass(), "Visible", true, 0},
      {TEditImageEh::StaticClass(), "ImageIndex", true, -1},
      {TEditImageEh::StaticClass(), "UseImageHeight", true, 1},
      {TEditImageEh::StaticClass(), "Visible", true, 0},
      {TEditImageEh::StaticClass(), "Width", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Class->Name) + "." + c.Name);
    PPropInfo p = GetPropInfo(c.Class, c.Name);
    // The lines below dereference p, so a name that is not published has to end the test here; the
    // remaining rows are then not run.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->HasDefault, c.HasDefault);
    EXPECT_EQ(p->Default, c.Default);
  }
}

// Builds a form with two changed edits and one untouched combo, writes it to memory, destroys it
// and reads the stream into a second form. Plain is the counterpart to Combo: it shows that the
// settings come from the stream and are not what any combo has after reading.
TEST(EditorsPublished, ComboAndDateEditStoreTheirNewSettings) {
  THarness h;
  TMemoryStream stream;
  {
    std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
    form->SetName("SearchForm");
    // The form is passed as the owner here and for the edits below, which is why the raw pointers
    // are not deleted in the test. The names given to them are what FindComponent looks for after
    // reading.
    auto* icons = new TImageList(16, 16, form.get());
    icons->SetName("Icons");
    auto* date = new TDBDateTimeEditEh(form.get());
    date->SetName("DateEdit");
    date->SetParent(form.get());
    auto* combo = new TDBComboBoxEh(form.get());
    combo->SetName("Combo");
    combo->SetParent(form.get());
    auto* plain = new TDBComboBoxEh(form.get());
    plain->SetName("Plain");
    plain->SetParent(form.get());

    // Taken before anything is set on this combo, so the bytes show what a fresh one writes.
    String untouched = StreamBytes(plain);
    for (const char* n : {"CharCase", "WordWrap", "EditMask", "Images"}) EXPECT_FALSE(Stores(untouched, n)) << n;

    // Nothing in this test makes the edit images visible directly. The checks after reading expect
    // them visible on the two edits that were given a list, and hidden on Plain.
    date->SetImages(icons);
    combo->SetImages(icons);
    combo->SetCharCase(ecUpperCase);
    combo->SetWordWrap(true);
    combo->SetEditMask("000;1;_");
    String bytes = StreamBytes(combo);
    EXPECT_TRUE(Stores(bytes, "CharCase"));
    EXPECT_TRUE(Stores(bytes, "WordWrap"));
    EXPECT_TRUE(Stores(bytes, "EditMask"));
    // The whole form is written as the last step of this scope. The closing brace then destroys
    // it, so the values checked later cannot come from the original controls.
    stream.WriteComponent(form.get());
  }
  // Writing leaves the position at the end of the data; without the rewind the reader would start
  // there.
  stream.SetPosition(0);
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 10, 10));
  stream.ReadComponent(form.get());
  // The cast gives null for a missing component as well as for one of another class, so the single
  // assertion after the four lookups covers both.
  auto* icons = dynamic_cast<TImageList*>(form->FindComponent("Icons"));
  auto* date = dynamic_cast<TDBDateTimeEditEh*>(form->FindComponent("DateEdit"));
  auto* combo = dynamic_cast<TDBComboBoxEh*>(form->FindComponent("Combo"));
  auto* plain = dynamic_cast<TDBComboBoxEh*>(form->FindComponent("Plain"));
  ASSERT_TRUE(icons && date && combo && plain);
  // Both sides belong to the second form: the reference must resolve to the list that was read
  // with it. The original list is already gone.
  EXPECT_EQ(date->Images(), icons);
  EXPECT_TRUE(date->EditImage()->Visible());
  EXPECT_EQ(combo->Images(), icons);
  EXPECT_TRUE(combo->EditImage()->Visible());
  EXPECT_EQ(combo->CharCase(), ecUpperCase);
  EXPECT_TRUE(combo->WordWrap());
  EXPECT_EQ(combo->EditMask(), "000;1;_");
  EXPECT_EQ(plain->EditMask(), "");
  EXPECT_FALSE(plain->EditImage()->Visible());
}

// The reading order, the edge, the size limits and (for the check box) the action, set away
// from what a fresh control has, written with the form and read back.
TEST(EditorsPublished, SharedControlMembersComeBackFromAFormStream) {
  THarness h;
  // The reader creates components from the class names in the stream, so the action classes have
  // to be registered before the form is read back.
  RegisterClasses({TAction::StaticClass(), TActionList::StaticClass()});
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
  form->SetName("MembersForm");
  auto* actions = new TActionList(form.get());
  actions->SetName("Actions");
  auto* save = new TAction(form.get());
  save->SetName("SaveAction");
  save->SetCaption("保存");
  save->SetActionList(actions);

  // A property path and the value to set. A dotted path such as Constraints.MinWidth reaches into
  // a sub-object, and an enum value is given by its name.
  struct TCase {
    const char* Name;
    Variant Value;  // as GetPropValue gives it back
  };
  const TCase cases[] = {
      {"BiDiMode", Variant("bdRightToLeft")}, {"ParentBiDiMode", Variant(false)},
      {"Ctl3D", Variant(false)},              {"ParentCtl3D", Variant(false)},
      {"Constraints.MinWidth", Variant(40)},  {"Constraints.MaxWidth", Variant(90)},
  };
  const char* names[] = {"DateEdit", "Combo", "Box"};
  // Runs parallel to names, and index 2 has to stay the check box because the action is attached
  // to it by that index below. A further control also needs the loop bound of 3 raised.
  TWinControl* controls[] = {new TDBDateTimeEditEh(form.get()), new TDBComboBoxEh(form.get()),
                             new TDBCheckBoxEh(form.get())};
  for (int i = 0; i < 3; ++i) {
    controls[i]->SetName(names[i]);
    controls[i]->SetParent(form.get());
    // The bytes are taken after naming and parenting but before the cases are applied; later they
    // would contain the very names that must be absent.
    String untouched = StreamBytes(controls[i]);
    for (const char* n : {"BiDiMode", "ParentBiDiMode", "Ctl3D", "ParentCtl3D", "Action"})
      EXPECT_FALSE(Stores(untouched, n)) << names[i] << "." << n;
    for (const TCase& c : cases) SetPropValue(controls[i], c.Name, c.Value);
  }
  // Set after the loop, so the check for an unstored Action has already run on the untouched box.
  // The box is given no caption of its own, yet its copy is expected to show the caption of the
  // action.
  controls[2]->SetAction(save);

  std::unique_ptr<TForm> copy = ReadBackForm(form.get());
  for (const char* n : names) {
    auto* back = dynamic_cast<TWinControl*>(copy->FindComponent(n));
    ASSERT_NE(back, nullptr) << n;
    // Both values are compared as text, so a number or boolean may come back in another variant
    // type as long as it reads the same.
    for (const TCase& c : cases) EXPECT_EQ(GetPropValue(back, c.Name).AsString(), c.Value.AsString()) << n << "." << c.Name;
    EXPECT_FALSE(back->Ctl3D()) << n;
    EXPECT_EQ(back->BiDiMode(), bdRightToLeft) << n;
    // 200 lies above the MaxWidth of 90 from the cases, so the width must stop at 90. This shows
    // that the limits act on the control and are not merely stored.
    back->SetWidth(200);  // the limits read back hold
    EXPECT_EQ(back->Width(), 90) << n;
  }
  auto* box = dynamic_cast<TDBCheckBoxEh*>(copy->FindComponent("Box"));
  EXPECT_EQ(box->Action(), copy->FindComponent("SaveAction"));
  EXPECT_EQ(box->Caption(), "保存");
}

// The pieces that are not components travel inside their owner's record: written and read
// here property by property, as a form does for a sub-object.
template <class T>
void WriteAndReadBack(T* Source, T* Target) {
  TMemoryStream stream;
  {
    TWriter w(&stream);
    w.WriteProperties(Source);
    // The end marker is what stops the EndOfList loop below. WriteProperties is followed by it
    // explicitly, and without it the loop would go on reading past the record.
    w.WriteListEnd();
  }
  stream.SetPosition(0);
  TReader r(&stream);
  while (!r.EndOfList()) r.ReadProperty(Target);
}

// Sets each tested property away from its default, since a value equal to the default would not be
// written and the copy would match without having read anything. The untouched row in the middle
// checks the opposite case.
TEST(EditorsPublished, SpecialRowAndEditImageComeBackFromTheirRecord) {
  THarness h;
  TSpecRowEh row;
  // The semicolon separates cells and the quotes protect one inside a cell. The text therefore has
  // two cells: index 0 is 全部 and index 1 is a;b without its quotes, as CellTextAt(1) confirms
  // below.
  row.SetCellsText("全部;\"a;b\"");
  row.SetColor(clYellow);
  row.Font()->SetSize(14);
  // Zero is a real change here, because the default of ShortCut is not zero; it has to be written,
  // or the copy would keep the default.
  row.SetShortCut(0);
  row.SetShowIfNotInKeyList(false);
  row.SetValue(Variant(7));
  row.SetVisible(true);
  TSpecRowEh copy;
  WriteAndReadBack(&row, &copy);
  EXPECT_EQ(copy.CellsText(), "全部;\"a;b\"");
  EXPECT_EQ(copy.CellTextAt(1), "a;b");
  EXPECT_EQ(copy.Color(), clYellow);
  // The row tracks whether a colour was set apart from the colour itself, and reading has to
  // restore that state too.
  EXPECT_TRUE(copy.ColorAssigned());
  EXPECT_EQ(copy.Font()->Size(), 14);
  EXPECT_EQ(copy.ShortCut(), 0);
  EXPECT_FALSE(copy.ShowIfNotInKeyList());
  EXPECT_EQ(copy.Value().AsInteger(), 7);
  EXPECT_TRUE(copy.Visible());

  // Untouched, colour, font and value follow the owner and are not written.
  TSpecRowEh fresh;
  TMemoryStream s;
  {
    TWriter w(&s);
    w.WriteProperties(&fresh);
    w.WriteListEnd();
  }
  // The buffer is sized from the stream before the rewind, then filled with the raw record so that
  // it can be searched for property names.
  String bytes(static_cast<std::size_t>(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), s.Size());
  for (const char* n : {"Color", "Font", "Value", "ShortCut", "ShowIfNotInKeyList", "Visible", "CellsText"})
    EXPECT_FALSE(Stores(bytes, n)) << n;

  TEditImageEh image;
  // The four values differ from the defaults -1, 1, 0 and 0 that the table of defaults above
  // expects, so each of them must travel through the record.
  image.SetImageIndex(3);
  image.SetUseImageHeight(false);
  image.SetVisible(true);
  image.SetWidth(20);
  TEditImageEh imageCopy;
  WriteAndReadBack(&image, &imageCopy);
  EXPECT_EQ(imageCopy.ImageIndex(), 3);
  EXPECT_FALSE(imageCopy.UseImageHeight());
  EXPECT_TRUE(imageCopy.Visible());
  EXPECT_EQ(imageCopy.Width(), 20);
}

}  // namespace
