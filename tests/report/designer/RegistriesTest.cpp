// The designer's registries: palette objects, component editors, property editors,
// wizards and export filters.
#include <gtest/gtest.h>

#include "platform/gfx/Graphics.h"
#include "platform/ui/ControlTypeInfo.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/model/frxBands.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxViews.h"

namespace {

// Fills the designer's registration collections and checks which entry a lookup returns when
// several could answer. The empty subclasses below serve only as distinct class references, so a
// test can tell from the returned class which registration won. The object, component editor and
// wizard tests build a collection of their own, where the order of the Register calls decides the
// indexes and often the winner. The standard editor and export filter tests use the shared
// registries instead, so the filter test measures against the count it finds at the start.
class TViewEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TViewEditor, TfrxComponentEditor)
};
class TMemoEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TMemoEditor, TfrxComponentEditor)
};
class TStretchEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TStretchEditor, TfrxComponentEditor)
};
class TFirstWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TFirstWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
};

// ExportObject has an empty body because the test is about the filter's lifetime, not its output:
// creating and destroying an instance is what changes the registry.
class TNullFilter : public TfrxCustomExportFilter {
public:
  void ExportObject(TfrxComponent* Obj) override { (void)Obj; }
};

}  // namespace

// These lines stand outside the unnamed namespace but can still name its classes, since its
// members stay visible in the rest of the file.
TRAVEL_IMPLEMENT_CLASS(TViewEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TMemoEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TStretchEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TFirstWizard, TfrxCustomWizard)

TEST(ObjectRegistry, OneEntryPerClassAndKindWhileCategoriesRepeat) {
  TfrxObjectCollection objects;
  // Five calls leave four entries. The second repeats both class and kind 0 and adds nothing; the
  // third has the same class but kind 2, so it gets an entry of its own at index 1.
  objects.RegisterObject(TfrxShapeView::StaticClass(), nullptr, "obRect", "obCatDraw", 0);
  objects.RegisterObject(TfrxShapeView::StaticClass(), nullptr, "obRect", "obCatDraw", 0);
  objects.RegisterObject(TfrxShapeView::StaticClass(), nullptr, "obEllipse", "obCatDraw", 2);
  // A category is stored with a null object class, and the check for repeats does not apply to it:
  // two identical calls fill indexes 2 and 3.
  objects.RegisterCategory("obCatDraw", nullptr, "obCatDraw");
  objects.RegisterCategory("obCatDraw", nullptr, "obCatDraw");
  ASSERT_EQ(objects.Count(), 4);
  EXPECT_EQ(objects.Items(0)->Kind, 0);
  EXPECT_EQ(objects.Items(1)->Kind, 2);
  EXPECT_EQ(objects.Items(1)->HintKey, "obEllipse");
  EXPECT_EQ(objects.Items(2)->ObjectClass, nullptr);
  EXPECT_EQ(objects.Items(3)->Category, "obCatDraw");
  // No picture was passed, and -1 records that.
  EXPECT_EQ(objects.Items(0)->ImageIndex, -1);
  // A registered object class can be named by report files.
  EXPECT_EQ(GetClass("TfrxShapeView"), TfrxShapeView::StaticClass());
}

TEST(ComponentEditorRegistry, ExactClassFirstThenTheLastRegisteredAncestor) {
  TfrxComponentEditorCollection editors;
  // The order of these three calls matters: the stretch entry comes last, which is what decides
  // the lookup for the system memo below.
  editors.Register(TfrxMemoView::StaticClass(), TMemoEditor::StaticClass());
  editors.Register(TfrxView::StaticClass(), TViewEditor::StaticClass());
  editors.Register(TfrxStretcheable::StaticClass(), TStretchEditor::StaticClass());
  TfrxReport report;
  auto* memo = new TfrxMemoView(&report);
  auto* sys = new TfrxSysMemoView(&report);
  auto* shape = new TfrxShapeView(&report);
  // A band matches none of the three registered classes, so it serves as the case without any
  // editor.
  auto* band = new TfrxMasterData(&report);

  auto memoEditor = editors.GetComponentEditor(memo, nullptr, nullptr);
  ASSERT_NE(memoEditor, nullptr);
  EXPECT_EQ(memoEditor->ClassType(), TMemoEditor::StaticClass());
  EXPECT_EQ(memoEditor->Component(), memo);
  // No exact entry: the ancestor entry registered last wins, however close the others.
  auto sysEditor = editors.GetComponentEditor(sys, nullptr, nullptr);
  ASSERT_NE(sysEditor, nullptr);
  EXPECT_EQ(sysEditor->ClassType(), TStretchEditor::StaticClass());
  auto shapeEditor = editors.GetComponentEditor(shape, nullptr, nullptr);
  ASSERT_NE(shapeEditor, nullptr);
  // The stretch entry was registered later, but a shape does not descend from its class. Only
  // matching entries compete, so the view's editor is returned.
  EXPECT_EQ(shapeEditor->ClassType(), TViewEditor::StaticClass());
  // Neither an unmatched component nor a null one falls back to a default editor; callers must be
  // ready for a null result.
  EXPECT_EQ(editors.GetComponentEditor(band, nullptr, nullptr), nullptr);
  EXPECT_EQ(editors.GetComponentEditor(nullptr, nullptr, nullptr), nullptr);
}

TEST(PropertyEditorRegistry, ChoosesByNameThenByTypeAndHidesOnDescendants) {
  TfrxPropertyEditorCollection editors;
  TfrxReport report;
  auto* memo = new TfrxMemoView(&report);
  auto* shape = new TfrxShapeView(&report);
  PTypeInfo color = TypeInfoTColor();

  // A null class and an empty name make an entry that matches on type alone. Among such entries
  // the first one registered wins, the reverse of the rule for named entries.
  editors.Register(color, nullptr, String(), TfrxColorProperty::StaticClass());       // 0
  editors.Register(color, nullptr, String(), TfrxIntegerProperty::StaticClass());     // 1
  EXPECT_EQ(editors.FindEditorIndex(color, memo, "Color"), 0) << "the earliest type-only entry";

  editors.Register(color, nullptr, "Color", TfrxCursorProperty::StaticClass());       // 2
  editors.Register(color, nullptr, "color", TfrxCharProperty::StaticClass());         // 3
  // Entries 2 and 3 both match, although 3 was registered as "color": names are compared without
  // regard to case.
  EXPECT_EQ(editors.FindEditorIndex(color, memo, "Color"), 3) << "the most recent named entry";
  // No named entry fits "FillColor", so the lookup falls back to the type-only entries and index 0
  // wins again.
  EXPECT_EQ(editors.FindEditorIndex(color, memo, "FillColor"), 0);

  // A hide entry on an ancestor class hides the property of descendants, before the type.
  editors.HidePropertiesOf(TfrxView::StaticClass(), "Cursor;Color");
  // A hidden property still yields an index. The null editor class in that entry means "hide",
  // while -1 means that no entry was found.
  int hidden = editors.FindEditorIndex(color, memo, "Color");
  ASSERT_GE(hidden, 0);
  EXPECT_EQ(editors.Items(hidden)->EditorClass, nullptr);
  EXPECT_EQ(editors.Items(hidden)->ComponentClass, TfrxView::StaticClass());
  // Each name in the list becomes an entry, in the order given. After the four entries above,
  // Cursor is at 4 and Color at 5, so Cursor is at Count() - 2.
  EXPECT_EQ(editors.FindEditorIndex(TypeInfoTCursor(), shape, "Cursor"), editors.Count() - 2);
  EXPECT_EQ(editors.FindEditorIndex(TypeInfo<int>(), &report, "Cursor"), -1) << "a report is no view";
}

TEST(PropertyEditorRegistry, EventTypesGoToTheEventEditor) {
  TfrxPropertyEditorCollection editors;
  // An ordinary entry for the exact event type is not used: event types are answered only by the
  // event editor, so the lookup below gives -1.
  editors.Register(TypeInfoTfrxNotifyEvent(), nullptr, String(), TfrxIntegerProperty::StaticClass());
  EXPECT_EQ(editors.FindEditorIndex(TypeInfoTfrxNotifyEvent(), nullptr, "OnBeforePrint"), -1)
      << "no event editor yet: the default editor of the kind";
  // Both calls append an entry, after the integer editor at 0. The later one, at index 2, becomes
  // the event editor.
  editors.RegisterEventEditor(TfrxStringProperty::StaticClass());
  editors.RegisterEventEditor(TfrxNameProperty::StaticClass());
  EXPECT_EQ(editors.EventEditorIndex(), 2);
  EXPECT_EQ(editors.FindEditorIndex(TypeInfoTfrxNotifyEvent(), nullptr, "OnBeforePrint"), 2);
  // Only the names of these two types differ in a way that counts: both have the string kind, but
  // one ends in "Event" and the other merely contains it.
  static const TTypeInfo keyEvent = NamedTypeInfo(tkString, "TfrxKeyEvent");
  static const TTypeInfo eventList = NamedTypeInfo(tkString, "TfrxEventList");
  EXPECT_EQ(editors.FindEditorIndex(&keyEvent, nullptr, "OnKeyDown"), 2);
  EXPECT_EQ(editors.FindEditorIndex(&eventList, nullptr, "Events"), -1) << "\"event\" must end the name";
}

TEST(PropertyEditorRegistry, TheStandardEditorsServeTheirTypes) {
  TfrxPropertyEditorCollection* editors = RegisteredPropertyEditors();
  TfrxReport report;
  auto* memo = new TfrxMemoView(&report);
  // Returns null both when there is no entry and when the entry found is a hiding one, so a null
  // result does not tell the two apart.
  auto editorOf = [&](PTypeInfo Type, TObject* Obj, const char* Name) -> TClass {
    int i = editors->FindEditorIndex(Type, Obj, Name);
    return i < 0 ? nullptr : editors->Items(i)->EditorClass;
  };
  EXPECT_EQ(editorOf(TypeInfoTComponentName(), memo, "Name"), TfrxNameProperty::StaticClass());
  EXPECT_EQ(editorOf(TypeInfoTColor(), memo, "Color"), TfrxColorProperty::StaticClass());
  EXPECT_EQ(editorOf(TypeInfo<TFont*>(), memo, "Font"), TfrxFontProperty::StaticClass());
  // The type and the property name are the same as in the next check; only the object differs, the
  // font here and the memo there.
  EXPECT_EQ(editorOf(TypeInfo<String>(), memo->Font(), "Name"), TfrxFontNameProperty::StaticClass());
  EXPECT_EQ(editorOf(TypeInfo<String>(), memo, "Name"), nullptr) << "only a font's name";
  EXPECT_EQ(editorOf(TypeInfo<Byte>(), memo->Font(), "Charset"), TfrxFontCharsetProperty::StaticClass());
  EXPECT_EQ(editorOf(TypeInfoTModalResult(), memo, "ModalResult"), TfrxModalResultProperty::StaticClass());
  EXPECT_EQ(editorOf(TypeInfoTShortCut(), memo, "ShortCut"), TfrxShortCutProperty::StaticClass());
  EXPECT_EQ(editorOf(TypeInfoTCursor(), memo, "Cursor"), TfrxCursorProperty::StaticClass());
}

TEST(WizardRegistry, RegistersAClassOnceAndUnregistersIt) {
  TfrxWizardCollection wizards;
  wizards.Register(TFirstWizard::StaticClass(), nullptr, true);
  // The repeat is ignored rather than merged: ShowOnToolbar keeps the true of the first call, not
  // the false given here.
  wizards.Register(TFirstWizard::StaticClass(), nullptr, false);
  ASSERT_EQ(wizards.Count(), 1);
  EXPECT_TRUE(wizards.Items(0)->ShowOnToolbar);
  EXPECT_EQ(wizards.Items(0)->ImageIndex, -1);
  wizards.Unregister(TFirstWizard::StaticClass());
  EXPECT_EQ(wizards.Count(), 0);
}

TEST(ExportFilterRegistry, FiltersJoinOnceAndLeaveWhenFreed) {
  // The registry is shared and may already hold filters, so the checks compare with this count
  // instead of with zero.
  int before = RegisteredExportFilters()->Count();
  {
    TNullFilter filter;
    EXPECT_EQ(RegisteredExportFilters()->Count(), before + 1);
    // The constructor has already registered the filter, so registering it again changes nothing,
    // and a null filter is ignored.
    RegisteredExportFilters()->Register(&filter);
    RegisteredExportFilters()->Register(nullptr);
    EXPECT_EQ(RegisteredExportFilters()->Count(), before + 1);
    // New filters go to the end, so the old count is the index of this one.
    EXPECT_EQ(RegisteredExportFilters()->Items(before)->Filter, &filter);
  }
  // The filter left scope with the block above, and its destruction took its entry out, so the
  // registry keeps no pointer to a dead object.
  EXPECT_EQ(RegisteredExportFilters()->Count(), before);
}
