// The published tables of the styles, look-and-feel settings and container styles: what a
// form file, the object inspector and the scripts read and write by name.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "suite/foundation/cxTypeInfo.h"
#include "tests/platform/ui/TestForms.h"

namespace {

struct TExpectedProp {
  const char* Name;
  TTypeKind Kind;
  const char* TypeName;
};

void ExpectProps(TClass AClass, const std::vector<TExpectedProp>& AExpected) {
  const std::vector<PPropInfo>& Props = GetPropInfos(AClass);
  ASSERT_EQ(Props.size(), AExpected.size()) << AClass->Name;
  for (size_t I = 0; I < Props.size(); ++I) {
    EXPECT_EQ(Props[I]->Name, AExpected[I].Name) << AClass->Name << " #" << I;
    EXPECT_EQ(Props[I]->Kind(), AExpected[I].Kind) << AClass->Name << "." << AExpected[I].Name;
    EXPECT_EQ(Props[I]->PropType->Name, AExpected[I].TypeName) << AClass->Name << "." << AExpected[I].Name;
  }
}

TEST(PublishedTables, ListNamesKindsAndTypesInDeclarationOrder) {
  const std::vector<TExpectedProp> ComponentProps = {{"Name", tkLString, "TComponentName"},
                                                     {"Tag", tkInteger, "Integer"}};
  const std::vector<TExpectedProp> FakeLinks = {{"FakeComponentLink1", tkClass, "TComponent"},
                                                {"FakeComponentLink2", tkClass, "TComponent"},
                                                {"FakeComponentLink3", tkClass, "TComponent"}};
  auto With = [&](std::vector<TExpectedProp> Own) {
    std::vector<TExpectedProp> All = ComponentProps;
    All.insert(All.end(), Own.begin(), Own.end());
    return All;
  };
  // The suite's controls take the platform control's place, size, cursor, hint and help.
  const std::vector<TExpectedProp> ControlProps = {
      {"Left", tkInteger, "Integer"},        {"Top", tkInteger, "Integer"},
      {"Width", tkInteger, "Integer"},       {"Height", tkInteger, "Integer"},
      {"Cursor", tkInteger, "TCursor"},      {"Hint", tkLString, "String"},
      {"HelpType", tkEnumeration, "THelpType"}, {"HelpKeyword", tkLString, "String"},
      {"HelpContext", tkInteger, "Integer"}};
  auto WithControl = [&](std::vector<TExpectedProp> Own) {
    Own.insert(Own.begin(), ControlProps.begin(), ControlProps.end());
    return With(Own);
  };
  struct Case {
    TClass Class;
    std::vector<TExpectedProp> Props;
  } Cases[] = {
      {TcxContainerStyle::StaticClass(),
       {{"AssignedValues", tkSet, "TcxContainerStyleValues"},
        {"BorderColor", tkInteger, "TColor"},
        {"BorderStyle", tkEnumeration, "TcxContainerBorderStyle"},
        {"Color", tkInteger, "TColor"},
        {"Edges", tkSet, "TcxBorders"},
        {"Font", tkClass, "TFont"},
        {"HotTrack", tkEnumeration, "Boolean"},
        {"LookAndFeel", tkClass, "TcxLookAndFeel"},
        {"Shadow", tkEnumeration, "Boolean"},
        {"StyleController", tkClass, "TcxStyleController"},
        {"TransparentBorder", tkEnumeration, "Boolean"}}},
      {TcxLookAndFeel::StaticClass(),
       {{"AssignedValues", tkSet, "TcxLookAndFeelValues"},
        {"Kind", tkEnumeration, "TcxLookAndFeelKind"},
        {"NativeStyle", tkEnumeration, "Boolean"}}},
      // The controller publishes nothing of its own; the editors' controller adds its style.
      {TcxStyleController::StaticClass(), With({})},
      {TcxLookAndFeelController::StaticClass(),
       With({{"Kind", tkEnumeration, "TcxLookAndFeelKind"}, {"NativeStyle", tkEnumeration, "Boolean"}})},
      {TcxStyle::StaticClass(),
       With({{"AssignedValues", tkSet, "TcxStyleValues"},
             {"Color", tkInteger, "TColor"},
             {"Bitmap", tkClass, "TBitmap"},
             {"Font", tkClass, "TFont"},
             {"TextColor", tkInteger, "TColor"}})},
      {TcxComponent::StaticClass(), With(FakeLinks)},
      {TcxCustomStyleSheet::StaticClass(), With({FakeLinks[0], FakeLinks[1], FakeLinks[2], {"Caption", tkLString, "String"}})},
      // The bar's list: the usual control members and its own, in one order.
      {TcxScrollBar::StaticClass(),
       WithControl({{"Align", tkEnumeration, "TAlign"},
             {"Anchors", tkSet, "TAnchors"},
             {"Constraints", tkClass, "TSizeConstraints"},
             {"Ctl3D", tkEnumeration, "Boolean"},
             {"DragCursor", tkInteger, "TCursor"},
             {"DragKind", tkEnumeration, "TDragKind"},
             {"DragMode", tkEnumeration, "TDragMode"},
             {"Enabled", tkEnumeration, "Boolean"},
             {"Kind", tkEnumeration, "TScrollBarKind"},
             {"LargeChange", tkInteger, "Smallint"},
             {"LookAndFeel", tkClass, "TcxLookAndFeel"},
             {"Max", tkInteger, "Integer"},
             {"Min", tkInteger, "Integer"},
             {"PageSize", tkInteger, "Integer"},
             {"ParentCtl3D", tkEnumeration, "Boolean"},
             {"ParentShowHint", tkEnumeration, "Boolean"},
             {"PopupMenu", tkClass, "TComponent"},
             {"Position", tkInteger, "Integer"},
             {"ShowHint", tkEnumeration, "Boolean"},
             {"SmallChange", tkInteger, "Smallint"},
             {"UnlimitedTracking", tkEnumeration, "Boolean"},
             {"Visible", tkEnumeration, "Boolean"},
             {"OnContextPopup", tkMethod, "TContextPopupEvent"},
             {"OnChange", tkMethod, "TNotifyEvent"},
             {"OnDragDrop", tkMethod, "TDragDropEvent"},
             {"OnDragOver", tkMethod, "TDragOverEvent"},
             {"OnEndDock", tkMethod, "TEndDragEvent"},
             {"OnEndDrag", tkMethod, "TEndDragEvent"},
             {"OnEnter", tkMethod, "TNotifyEvent"},
             {"OnExit", tkMethod, "TNotifyEvent"},
             {"OnKeyDown", tkMethod, "TKeyEvent"},
             {"OnKeyPress", tkMethod, "TKeyPressEvent"},
             {"OnKeyUp", tkMethod, "TKeyEvent"},
             {"OnScroll", tkMethod, "TScrollEvent"},
             {"OnStartDock", tkMethod, "TStartDockEvent"},
             {"OnStartDrag", tkMethod, "TStartDragEvent"}})},
      {TcxContainer::StaticClass(), WithControl({{"TabStop", tkEnumeration, "Boolean"}})},
  };
  for (const Case& C : Cases) ExpectProps(C.Class, C.Props);
  // The style value numbers are the elements of the container style's set.
  EXPECT_EQ(TypeInfo<TcxContainerStyleValues>()->CompType->MaxValue, 31);
  // The border style that the grid and the other suite controls publish.
  EXPECT_EQ(GetEnumName(TypeInfo<TcxControlBorderStyle>(), cxcbsDefault), "cxcbsDefault");
  EXPECT_EQ(GetEnumValue(TypeInfo<TcxControlBorderStyle>(), "cxcbsNone"), cxcbsNone);
}

TEST(PublishedTables, ContainerStyleValuesAreReadAndWrittenByName) {
  TcxContainerStyle S(nullptr, false);
  int Changes = 0;
  S.OnChanged = [&](TObject*) { ++Changes; };
  struct Read {
    const char* Name;
    Variant Expected;
  } Defaults[] = {
      {"AssignedValues", "[]"},      {"BorderColor", clWindowFrame}, {"BorderStyle", "cbsUltraFlat"},
      {"Color", clWindow},           {"Edges", "[bLeft,bTop,bRight,bBottom]"},
      {"HotTrack", true},            {"Shadow", false},              {"TransparentBorder", true},
  };
  for (const Read& R : Defaults) EXPECT_EQ(GetPropValue(&S, R.Name), R.Expected) << R.Name;

  struct Write {
    const char* Name;
    Variant Value;
    Variant ReadBack;
    TcxContainerStyleValue Bit;
  } Writes[] = {
      {"BorderColor", clRed, clRed, csvBorderColor},
      {"BorderStyle", "cbsThick", "cbsThick", csvBorderStyle},
      {"Color", 0x00FFEEDD, 0x00FFEEDD, csvColor},
      {"Edges", "[bLeft, bBottom]", "[bLeft,bBottom]", csvEdges},
      {"HotTrack", false, false, csvHotTrack},
      {"Shadow", true, true, csvShadow},
      {"TransparentBorder", false, false, csvTransparentBorder},
  };
  for (const Write& W : Writes) {
    const int Before = Changes;
    SetPropValue(&S, W.Name, W.Value);
    EXPECT_EQ(GetPropValue(&S, W.Name), W.ReadBack) << W.Name;
    EXPECT_TRUE(S.AssignedValues().Contains(W.Bit)) << W.Name;
    EXPECT_EQ(Changes, Before + 1) << W.Name;
  }
  EXPECT_EQ(S.BorderStyle(), cbsThick);
  EXPECT_EQ(S.Edges(), (TcxBorders{bLeft, bBottom}));
  EXPECT_EQ(GetPropValue(&S, "AssignedValues"), "[0,1,2,3,5,6,7]");

  // Bad values are refused and change nothing.
  for (auto [Name, Value] : {std::pair<const char*, const char*>{"BorderStyle", "cbsDouble"},
                             {"Edges", "[bLeft,bMiddle]"},
                             {"AssignedValues", "[32]"}})
    EXPECT_THROW(SetPropValue(&S, Name, Value), EPropertyConvertError) << Name;
  EXPECT_EQ(S.BorderStyle(), cbsThick);
  EXPECT_EQ(GetPropValue(&S, "AssignedValues"), "[0,1,2,3,5,6,7]");

  // Taking bits out of the assigned values gives those values back to the defaults.
  SetPropValue(&S, "AssignedValues", "[1,3]");
  EXPECT_EQ(S.Color(), clWindow);
  EXPECT_EQ(S.BorderColor(), clWindowFrame);
  EXPECT_EQ(S.BorderStyle(), cbsThick);
  EXPECT_EQ(S.Edges(), (TcxBorders{bLeft, bBottom}));
}


std::unique_ptr<TcxStyleController> MakePublishedController() {
  auto C = std::make_unique<TcxStyleController>();
  C->AfterConstruction();
  return C;
}

std::vector<String> StoredProps(TObject* AInstance) {
  std::vector<String> R;
  for (PPropInfo Info : GetPropInfos(AInstance->ClassType()))
    if (IsStoredProp(AInstance, Info) && !IsDefaultPropValue(AInstance, Info)) R.push_back(Info->Name);
  return R;
}

// A file keeps what the style sets itself: neither defaults nor values that come from the
// style controller, but a value set equal to the inherited one (it no longer follows).
TEST(PublishedTables, ContainerStyleStoresOnlyItsOwnValues) {
  auto Controller = MakePublishedController();
  Controller->Style()->SetColor(clRed);
  Controller->Style()->SetShadow(true);
  TcxContainerStyle S(nullptr, false);
  EXPECT_EQ(StoredProps(&S), std::vector<String>{"LookAndFeel"});  // the sub-object is always written

  Controller->SetName("SharedStyle");
  SetObjectProp(&S, "StyleController", Controller.get());
  EXPECT_EQ(GetObjectProp(&S, "StyleController"), Controller.get());
  EXPECT_EQ(GetPropValue(&S, "StyleController.Name"), Variant("SharedStyle"));
  EXPECT_EQ(GetPropValue(&S, "Color"), Variant(clRed));
  EXPECT_EQ(GetPropValue(&S, "Shadow"), Variant(true));
  EXPECT_EQ(StoredProps(&S), (std::vector<String>{"LookAndFeel", "StyleController"}));

  SetPropValue(&S, "HotTrack", true);  // equal to the default, now the style's own
  SetPropValue(&S, "Color", clRed);    // equal to the controller's
  EXPECT_EQ(StoredProps(&S),
            (std::vector<String>{"AssignedValues", "Color", "HotTrack", "LookAndFeel", "StyleController"}));
  Controller->Style()->SetColor(clBlue);
  EXPECT_EQ(S.Color(), clRed);

  // Only a style controller is taken as a controller.
  TcxLookAndFeel Other(nullptr);
  EXPECT_THROW(SetObjectProp(&S, "StyleController", &Other), EPropertyConvertError);
  EXPECT_EQ(S.StyleController(), Controller.get());
  Controller.reset();
  EXPECT_EQ(GetObjectProp(&S, "StyleController"), nullptr);
  EXPECT_FALSE(S.Shadow());
}

// The look and feel and the font of a style are reached through dotted paths; what is set
// there is stored by the sub-object's own rules.
TEST(PublishedTables, StyleSubObjectsByDottedPath) {
  TcxContainerStyle S(nullptr, false);
  int Changes = 0;
  S.OnChanged = [&](TObject*) { ++Changes; };
  TObject* Holder = &S;
  PPropInfo Kind = FindPropPath(Holder, "LookAndFeel.Kind");
  ASSERT_NE(Kind, nullptr);
  EXPECT_EQ(Holder, S.LookAndFeel());
  EXPECT_FALSE(IsStoredProp(Holder, Kind));

  SetPropValue(&S, "LookAndFeel.Kind", "lfStandard");
  EXPECT_EQ(S.LookAndFeel()->Kind(), lfStandard);
  EXPECT_EQ(GetPropValue(&S, "BorderStyle"), Variant("cbs3D"));  // the default follows the look
  EXPECT_TRUE(IsStoredProp(Holder, Kind));
  EXPECT_EQ(GetPropValue(&S, "LookAndFeel.AssignedValues"), Variant("[lfvKind]"));
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(IsStoredProp(&S, GetPropInfo(&S, "BorderStyle")));

  SetPropValue(&S, "Font.Name", "Arial");
  EXPECT_EQ(S.Font()->Name(), "Arial");
  EXPECT_TRUE(S.AssignedValues().Contains(csvFont));
  EXPECT_TRUE(IsStoredProp(&S, GetPropInfo(&S, "Font")));
  EXPECT_EQ(Changes, 2);

  // Assigning a look and feel object copies its settings into the style's own.
  TcxLookAndFeel Flat(nullptr);
  Flat.SetKind(lfFlat);
  SetObjectProp(&S, "LookAndFeel", &Flat);
  EXPECT_EQ(GetObjectProp(&S, "LookAndFeel"), S.LookAndFeel());
  EXPECT_EQ(S.LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(S.BorderStyle(), cbsFlat);
}

// Values an editor sets on its style itself are not written to the form file.
class TNotStoringColorContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  TcxContainerStyleValues GetNotStoredStyleValues() const override { return {csvColor}; }
};

TEST(PublishedTables, ContainerOwnedStyleLeavesOutWhatTheEditorSetsItself) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 300, 200));
  auto* Box = new TNotStoringColorContainer(Form.get());
  Box->AfterConstruction();
  Box->SetParent(Form.get());
  SetPropValue(Box->Style(), "Color", clYellow);
  SetPropValue(Box->Style(), "Shadow", true);
  EXPECT_TRUE(Box->Style()->AssignedValues().Contains(csvColor));
  EXPECT_FALSE(IsStoredProp(Box->Style(), GetPropInfo(Box->Style(), "Color")));
  EXPECT_TRUE(IsStoredProp(Box->Style(), GetPropInfo(Box->Style(), "Shadow")));
}

// A container that publishes its style, as the editors do.
class TStyledBox : public TcxContainer {
  TRAVEL_CLASS(TStyledBox, TcxContainer)
public:
  using TcxContainer::TcxContainer;
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TStyledBox, TcxContainer)
TRAVEL_PUBLISHED(TStyledBox) {
  P.Property("Style", [](TStyledBox& O) { return O.Style(); }, [](TStyledBox& O, TcxContainerStyle* V) {
    O.Style()->Assign(V);
  });
}

namespace {

// The assigned-values set (integer elements) is written in the stream and read back with the
// values after it.
TEST(PublishedTables, ContainerStyleSurvivesWritingAndReading) {
  THarness H;
  TComponent Owner(nullptr);
  auto* Box = new TStyledBox(&Owner);
  Box->AfterConstruction();
  Box->SetName("Box1");
  Box->Style()->SetBorderStyle(cbsThick);
  Box->Style()->SetColor(clYellow);
  Box->Style()->SetShadow(true);
  const TcxContainerStyleValues Assigned = Box->Style()->AssignedValues();
  ASSERT_TRUE(Assigned.Contains(csvBorderStyle));
  TMemoryStream Stream;
  Stream.WriteComponent(Box);
  TComponent Other(nullptr);
  auto* Copy = new TStyledBox(&Other);
  Copy->AfterConstruction();
  Stream.SetPosition(0);
  Stream.ReadComponent(Copy);
  EXPECT_TRUE(Copy->Style()->AssignedValues() == Assigned);
  EXPECT_EQ(Copy->Style()->BorderStyle(), cbsThick);
  EXPECT_EQ(Copy->Style()->Color(), clYellow);
  EXPECT_TRUE(Copy->Style()->Shadow());
}

TEST(PublishedTables, LookAndFeelStoresAssignedSettingsAndTheControllerSetsTheRoot) {
  TcxLookAndFeel L(nullptr);
  L.AfterConstruction();
  EXPECT_EQ(StoredProps(&L), std::vector<String>{});
  {
    TcxLookAndFeelController Controller(nullptr);
    SetPropValue(&Controller, "Kind", "lfFlat");
    SetPropValue(&Controller, "NativeStyle", true);
    EXPECT_EQ(TcxLookAndFeel::RootLookAndFeel()->Kind(), lfFlat);
    EXPECT_EQ(GetPropValue(&Controller, "Kind"), Variant("lfFlat"));
    // Inherited values read through but are not the look and feel's own.
    EXPECT_EQ(GetPropValue(&L, "Kind"), Variant("lfFlat"));
    EXPECT_EQ(GetPropValue(&L, "NativeStyle"), Variant(true));
    EXPECT_EQ(StoredProps(&L), std::vector<String>{});
    SetPropValue(&L, "NativeStyle", false);
    EXPECT_EQ(StoredProps(&L), (std::vector<String>{"AssignedValues", "NativeStyle"}));
    EXPECT_EQ(GetPropValue(&L, "AssignedValues"), Variant("[lfvNativeStyle]"));
  }
  // The last controller gone, the root is back to its defaults.
  EXPECT_EQ(GetPropValue(&L, "Kind"), Variant("lfUltraFlat"));
  SetPropValue(&L, "AssignedValues", "[]");
  EXPECT_EQ(StoredProps(&L), std::vector<String>{});
}

TEST(PublishedTables, StyleAndStyleSheetStoreWhatIsAssigned) {
  TComponent Owner(nullptr);
  auto* Style = new TcxStyle(&Owner);
  Style->AfterConstruction();
  Style->SetName("Style1");
  EXPECT_EQ(StoredProps(Style), std::vector<String>{});
  EXPECT_EQ(GetPropValue(Style, "Color"), Variant(clDefault));
  SetPropValue(Style, "TextColor", clNavy);
  SetPropValue(Style, "Font.Size", 12);
  EXPECT_EQ(StoredProps(Style), (std::vector<String>{"AssignedValues", "Font", "TextColor"}));
  EXPECT_EQ(GetPropValue(Style, "AssignedValues"), Variant("[svFont,svTextColor]"));
  TBitmap Pattern;
  Pattern.SetSize(4, 4);
  SetObjectProp(Style, "Bitmap", &Pattern);
  EXPECT_EQ(Style->Bitmap()->Width(), 4);
  EXPECT_EQ(StoredProps(Style), (std::vector<String>{"AssignedValues", "Bitmap", "Font", "TextColor"}));

  auto* Sheet = new TcxCustomStyleSheet(&Owner);
  Sheet->AfterConstruction();
  Sheet->SetName("Sheet1");
  EXPECT_EQ(GetPropValue(Sheet, "Caption"), Variant("Sheet1"));
  EXPECT_EQ(StoredProps(Sheet), std::vector<String>{});
  SetPropValue(Sheet, "Caption", "深色");
  EXPECT_EQ(StoredProps(Sheet), std::vector<String>{"Caption"});
  SetPropValue(Sheet, "Caption", "SHEET1");
  EXPECT_EQ(StoredProps(Sheet), std::vector<String>{});
}

// The scroll bar writes what differs from its defaults; its range is checked as when set
// in code, so a file cannot give it limits that do not fit together.
TEST(PublishedTables, ScrollBarRangeByNameWithDefaultsLeftOut) {
  THarness H;
  TcxScrollBar Bar;
  // A control's place and size have no default; neither has PageSize; sub-objects are
  // always written.
  EXPECT_EQ(StoredProps(&Bar),
            (std::vector<String>{"Left", "Top", "Width", "Height", "Constraints", "LookAndFeel", "PageSize"}));
  SetPropValue(&Bar, "Kind", "sbVertical");
  SetPropValue(&Bar, "Min", 10);
  SetPropValue(&Bar, "Max", 50);
  SetPropValue(&Bar, "Position", 80);
  SetPropValue(&Bar, "SmallChange", 5);
  EXPECT_EQ(Bar.Kind(), sbVertical);
  EXPECT_EQ(GetPropValue(&Bar, "Position"), Variant(50));  // clamped into the range
  EXPECT_EQ(Bar.SmallChange, 5);
  EXPECT_EQ(StoredProps(&Bar),
            (std::vector<String>{"Left", "Top", "Width", "Height", "Constraints", "Kind", "LookAndFeel", "Max", "Min",
                                 "PageSize", "Position", "SmallChange"}));
  EXPECT_THROW(SetPropValue(&Bar, "Max", 5), EInvalidOperation);
  EXPECT_EQ(Bar.Max(), 50);
  EXPECT_THROW(SetPropValue(&Bar, "SmallChange", 40000), EPropertyConvertError);
  EXPECT_EQ(Bar.SmallChange, 5);
  int Scrolled = 0;
  SetMethodProp(&Bar, GetPropInfo(&Bar, "OnScroll"),
                std::any(TScrollEvent([&](TObject*, TScrollCode, int&) { ++Scrolled; })));
  ASSERT_TRUE(static_cast<bool>(Bar.OnScroll));
  int Pos = 0;
  Bar.OnScroll(&Bar, scLineDown, Pos);
  EXPECT_EQ(Scrolled, 1);
}

// The usual control members of the bar travel with a form like its own settings.
TEST(PublishedTables, ScrollBarKeepsItsControlMembersThroughAFormStream) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 200));
  auto* Menu = new TPopupMenu(Form.get());
  Menu->SetName("BarMenu");
  auto* Bar = new TcxScrollBar(Form.get());
  Bar->SetName("Bar");
  Bar->SetParent(Form.get());
  struct Case {
    const char* Name;
    Variant Value;
  } Cases[] = {
      {"Align", "alBottom"},         {"Anchors", "[akLeft,akRight]"}, {"Ctl3D", false},
      {"ParentCtl3D", false},        {"DragCursor", -21},             {"DragKind", "dkDock"},
      {"DragMode", "dmAutomatic"},   {"Enabled", false},              {"ShowHint", true},
      {"ParentShowHint", false},     {"Visible", false},              {"Kind", "sbVertical"},
      {"Constraints.MaxHeight", 90}, {"UnlimitedTracking", true},
  };
  for (const Case& C : Cases) SetPropValue(Bar, C.Name, C.Value);
  Bar->SetPopupMenu(Menu);
  RegisterClasses({TcxScrollBar::StaticClass(), TPopupMenu::StaticClass()});
  std::unique_ptr<TForm> Copy = ReadBackForm(Form.get());
  auto* Back = dynamic_cast<TcxScrollBar*>(Copy->FindComponent("Bar"));
  ASSERT_NE(Back, nullptr);
  for (const Case& C : Cases) EXPECT_EQ(GetPropValue(Back, C.Name).AsString(), C.Value.AsString()) << C.Name;
  EXPECT_EQ(Back->PopupMenu(), Copy->FindComponent("BarMenu"));
}

TEST(PublishedTables, ContainerTakesTabStopByDefault) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 300, 200));
  auto* Box = new TcxContainer(Form.get());
  Box->AfterConstruction();
  EXPECT_EQ(GetPropValue(Box, "TabStop"), Variant(true));
  EXPECT_TRUE(IsDefaultPropValue(Box, GetPropInfo(Box, "TabStop")));
  SetPropValue(Box, "TabStop", false);
  EXPECT_FALSE(Box->TabStop());
  EXPECT_FALSE(IsDefaultPropValue(Box, GetPropInfo(Box, "TabStop")));
}

// Links to components elsewhere are written while set and dropped when the linked
// component goes, also when two links name it and one of them was cleared before.
TEST(PublishedTables, FakeComponentLinksFollowTheLinkedComponentsLife) {
  TComponent Form(nullptr), DataModule(nullptr);
  auto* Sheet = new TcxCustomStyleSheet(&Form);
  Sheet->AfterConstruction();
  auto* Table = new TComponent(&DataModule);
  auto* Query = new TComponent(&DataModule);
  SetObjectProp(Sheet, "FakeComponentLink1", Table);
  SetObjectProp(Sheet, "FakeComponentLink2", Table);
  SetObjectProp(Sheet, "FakeComponentLink3", Query);
  EXPECT_EQ(StoredProps(Sheet), (std::vector<String>{"FakeComponentLink1", "FakeComponentLink2", "FakeComponentLink3"}));
  SetObjectProp(Sheet, "FakeComponentLink1", nullptr);
  EXPECT_EQ(Sheet->FakeComponentLink(1), Table);
  delete Table;
  EXPECT_EQ(GetObjectProp(Sheet, "FakeComponentLink2"), nullptr);
  EXPECT_EQ(GetObjectProp(Sheet, "FakeComponentLink3"), Query);
  delete Query;
  EXPECT_EQ(StoredProps(Sheet), std::vector<String>{});
}

}  // namespace

namespace {

// A sheet's BuiltIn travels in the component stream as a property the sheet writes itself,
// present whether true or false, and comes back on reading.
TEST(PublishedTables, StyleSheetKeepsBuiltInInTheComponentStream) {
  struct TCase {
    bool Designing;
  } Cases[] = {{true}, {false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Designing);
    TComponent Owner(nullptr);
    if (C.Designing) Owner.SetDesigning(true);
    auto* Sheet = new TcxCustomStyleSheet(&Owner);
    Sheet->AfterConstruction();
    Sheet->SetName("Sheet1");
    EXPECT_EQ(Sheet->BuiltIn(), C.Designing);
    TMemoryStream Stream;
    Stream.WriteComponent(Sheet);
    String Bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.SetPosition(0);
    Stream.ReadBuffer(Bytes.data(), Stream.Size());
    const String Record = String("\x07" "BuiltIn") + static_cast<char>(C.Designing ? vaTrue : vaFalse);
    EXPECT_NE(Bytes.find(Record), String::npos);

    // Read into a sheet made the other way round: the stored value wins.
    TComponent Other(nullptr);
    if (!C.Designing) Other.SetDesigning(true);
    auto* Copy = new TcxCustomStyleSheet(&Other);
    Copy->AfterConstruction();
    ASSERT_NE(Copy->BuiltIn(), C.Designing);
    Stream.SetPosition(0);
    Stream.ReadComponent(Copy);
    EXPECT_EQ(Copy->BuiltIn(), C.Designing);
    EXPECT_EQ(Copy->Name(), "Sheet1");
  }
}

TEST(PublishedTables, StylesAndSheetsReadBackRejoinTheirRepository) {
  THarness H;
  // A form's own class names the repository and the sheet it holds; the styles the repository
  // makes are found by their class's registration alone.
  RegisterClasses({TcxStyleRepository::StaticClass(), TcxCustomStyleSheet::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 200, 100));
  Form->SetName("StylesForm");
  auto* Repository = new TcxStyleRepository(Form.get());
  Repository->SetName("Repository");
  auto* Red = static_cast<TcxStyle*>(Repository->CreateStyleFor(TcxStyle::StaticClass(), Form.get()));
  Red->SetName("RedStyle");
  Red->SetColor(clRed);
  // A background picture: a 4 x 2 stripe.
  TBitmap Stripe(4, 2);
  Stripe.Canvas()->SetPixels(0, 0, clYellow);
  Stripe.Canvas()->SetPixels(3, 1, clBlue);
  Red->SetBitmap(&Stripe);
  Repository->CreateStyleFor(TcxStyle::StaticClass(), Form.get())->SetName("PlainStyle");
  Repository->CreateStyleSheetFor(TcxCustomStyleSheet::StaticClass(), Form.get())->SetName("Sheet");
  auto Copy = ReadBackForm(Form.get());
  auto* Read = dynamic_cast<TcxStyleRepository*>(Copy->FindComponent("Repository"));
  ASSERT_NE(Read, nullptr);
  ASSERT_EQ(Read->StyleCount(), 2);
  ASSERT_EQ(Read->StyleSheetCount(), 1);
  auto* ReadRed = dynamic_cast<TcxStyle*>(Copy->FindComponent("RedStyle"));
  ASSERT_NE(ReadRed, nullptr);
  EXPECT_EQ(ReadRed->StyleRepository(), Read);
  EXPECT_EQ(ReadRed->Color(), clRed);
  // The picture comes back, and the style knows it has one.
  EXPECT_TRUE(ReadRed->AssignedValues().Contains(svBitmap));
  ASSERT_EQ(ReadRed->Bitmap()->Width(), 4);
  EXPECT_EQ(ReadRed->Bitmap()->Canvas()->Pixels(0, 0), clYellow);
  EXPECT_EQ(ReadRed->Bitmap()->Canvas()->Pixels(3, 1), clBlue);
  auto* ReadPlain = dynamic_cast<TcxStyle*>(Copy->FindComponent("PlainStyle"));
  ASSERT_NE(ReadPlain, nullptr);
  EXPECT_FALSE(ReadPlain->AssignedValues().Contains(svBitmap));
  EXPECT_EQ(Read->StyleSheets(0)->Name(), "Sheet");
  EXPECT_EQ(Read->StyleSheets(0)->StyleRepository(), Read);
}

}  // namespace
