// The editor controls and the framed list box as a stored form sees them: what each one
// publishes and in which order, that every member comes back from a form stream, that a
// fresh control writes none of its members, and that the list settings and the input
// method reach the hosted control that does the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <set>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxListBox.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace {

// A form with a handler that stored controls name for their notify events.
class TEditorsHostForm : public TForm {
  TRAVEL_CLASS(TEditorsHostForm, TForm)
public:
  explicit TEditorsHostForm(TComponent* AOwner = nullptr) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetBounds(0, 0, 400, 300);
  }
  void EditorEvent(TObject* Sender) { LastSender = Sender; }
  TObject* LastSender = nullptr;
};

// A repository item whose properties a text editor accepts.
class TStreamTextItem : public TcxEditRepositoryItem {
  TRAVEL_CLASS(TStreamTextItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
};

// A repository item whose properties a check box accepts.
class TStreamCheckItem : public TcxEditRepositoryItem {
  TRAVEL_CLASS(TStreamCheckItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override { return TcxCheckBoxProperties::StaticClass(); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TEditorsHostForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TStreamTextItem, TcxEditRepositoryItem)
TRAVEL_IMPLEMENT_CLASS(TStreamCheckItem, TcxEditRepositoryItem)
TRAVEL_PUBLISHED_METHODS(TEditorsHostForm) { M.Method("EditorEvent", &TEditorsHostForm::EditorEvent); }

namespace {

std::vector<String> PublishedNames(TClass AClass) {
  std::vector<String> Names;
  for (PPropInfo Info : GetPropInfos(AClass)) Names.push_back(Info->Name);
  return Names;
}

// The base list, then the names of the class's own list that the base does not have
// already (a name declared again keeps its place in the base).
std::vector<String> After(std::vector<String> ABase, const std::vector<String>& AOwn) {
  for (const String& Name : AOwn)
    if (std::find(ABase.begin(), ABase.end(), Name) == ABase.end()) ABase.push_back(Name);
  return ABase;
}

template <class T>
std::vector<T> Concat(std::vector<T> A, const std::vector<T>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Every control of the suite: name and tag, place, cursor, hint and help, then the tab stop.
const std::vector<String> ControlBase = {"Name",     "Tag",  "Left",     "Top",         "Width",      "Height",
                                         "Cursor",   "Hint", "HelpType", "HelpKeyword", "HelpContext", "TabStop"};
// What every editor kind adds before its own list.
const std::vector<String> EditorBase =
    Concat<String>(ControlBase, {"RepositoryItem", "PropertiesEvents", "Style", "OnFocusChanged"});
// The text editor's list after Properties and the value.
const std::vector<String> TextEditorMembers = {
    "BeepOnEnter", "ImeMode",    "ImeName",      "AutoSize",     "ParentColor",    "Style",      "TabStop",
    "TabOrder",    "Enabled",    "Visible",      "Anchors",      "Constraints",    "DragCursor", "DragKind",
    "DragMode",    "ParentFont", "ParentShowHint", "PopupMenu",  "ShowHint",       "OnClick",    "OnContextPopup",
    "OnDblClick",  "OnDragDrop", "OnDragOver",   "OnEditing",    "OnEndDock",      "OnEndDrag",  "OnEnter",
    "OnExit",      "OnKeyDown",  "OnKeyPress",   "OnKeyUp",      "OnMouseDown",    "OnMouseEnter", "OnMouseLeave",
    "OnMouseMove", "OnMouseUp",  "OnStartDock",  "OnStartDrag"};

TEST(EditorsPublished, ControlsListTheirMembersInTheirOrder) {
  struct Case {
    TClass Class;
    std::vector<String> Base;
    std::vector<String> Own;
  } Cases[] = {
      {TcxTextEdit::StaticClass(), EditorBase, Concat<String>({"Properties", "Text"}, TextEditorMembers)},
      {TcxMaskEdit::StaticClass(), EditorBase, Concat<String>({"Properties", "Text"}, TextEditorMembers)},
      {TcxComboBox::StaticClass(), EditorBase, Concat<String>({"Properties", "Text"}, TextEditorMembers)},
      {TcxPopupEdit::StaticClass(), EditorBase, Concat<String>({"Properties", "Text"}, TextEditorMembers)},
      {TcxSpinEdit::StaticClass(), EditorBase, Concat<String>({"Properties", "Value"}, TextEditorMembers)},
      {TcxCurrencyEdit::StaticClass(), EditorBase, Concat<String>({"Properties", "Value"}, TextEditorMembers)},
      {TcxMemo::StaticClass(),
       EditorBase,
       {"Lines",        "Properties",  "Style",       "Align",        "Anchors",      "Constraints",
        "DragCursor",   "DragKind",    "DragMode",    "Enabled",      "ImeMode",      "ImeName",
        "ParentColor",  "ParentFont",  "ParentShowHint", "PopupMenu", "ShowHint",     "TabOrder",
        "TabStop",      "Visible",     "OnClick",     "OnContextPopup", "OnDblClick", "OnDragDrop",
        "OnDragOver",   "OnEditing",   "OnEndDock",   "OnEndDrag",    "OnEnter",      "OnExit",
        "OnKeyDown",    "OnKeyPress",  "OnKeyUp",     "OnMouseDown",  "OnMouseEnter", "OnMouseLeave",
        "OnMouseMove",  "OnMouseUp",   "OnStartDock", "OnStartDrag"}},
      {TcxCheckBox::StaticClass(),
       EditorBase,
       {"Properties",   "Checked",     "State",       "Action",       "AutoSize",     "ParentBackground",
        "ParentColor",  "TabStop",     "TabOrder",    "Style",        "Enabled",      "Visible",
        "Anchors",      "Constraints", "DragCursor",  "DragKind",     "DragMode",     "ParentFont",
        "ParentShowHint", "PopupMenu", "ShowHint",    "OnClick",      "OnDragDrop",   "OnDragOver",
        "OnEditing",    "OnEndDock",   "OnEndDrag",   "OnEnter",      "OnExit",       "OnKeyDown",
        "OnKeyPress",   "OnKeyUp",     "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove",
        "OnMouseUp",    "OnStartDock", "OnStartDrag"}},
      {TcxListBox::StaticClass(),
       ControlBase,
       {"Align",        "Anchors",     "AutoComplete", "BiDiMode",    "Columns",      "Constraints",
        "DragCursor",   "DragKind",    "DragMode",     "Enabled",     "ExtendedSelect", "ImeMode",
        "ImeName",      "IntegralHeight", "ItemHeight", "Items",      "ListStyle",    "MultiSelect",
        "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ScrollWidth",
        "ShowHint",     "Sorted",      "Style",        "TabOrder",    "TabStop",      "TabWidth",
        "Visible",      "OnClick",     "OnContextPopup", "OnData",    "OnDataFind",   "OnDataObject",
        "OnDblClick",   "OnDragDrop",  "OnDragOver",   "OnDrawItem",  "OnEndDock",    "OnEndDrag",
        "OnEnter",      "OnExit",      "OnKeyDown",    "OnKeyPress",  "OnKeyUp",      "OnMeasureItem",
        "OnMouseDown",  "OnMouseMove", "OnMouseUp",    "OnStartDock", "OnStartDrag"}},
      {TcxEditRepositoryItem::StaticClass(), {"Name", "Tag"}, {"Properties", "PropertiesEvents"}},
  };
  for (const Case& C : Cases) EXPECT_EQ(PublishedNames(C.Class), After(C.Base, C.Own)) << C.Class->Name;
}

// The properties objects publish every setting their lists name; where the list is kept in
// its order, the names come in that order.
TEST(EditorsPublished, PropertiesPublishEveryListedSetting) {
  struct Case {
    TClass Class;
    bool Ordered;
    std::vector<String> Names;
  } Cases[] = {
      {TcxTextEditProperties::StaticClass(),
       true,
       {"Alignment", "AutoSelect", "BeepOnError", "CharCase", "EchoMode", "HideSelection", "LookupItems",
        "LookupItemsSorted", "MaxLength", "OEMConvert", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter",
        "OnChange", "OnEditValueChanged", "OnValidate", "OnNewLookupDisplayText"}},
      // The kind comes before the mask, so that a stream gives the mask to its kind.
      {TcxMaskEditProperties::StaticClass(),
       false,
       {"Alignment", "AlwaysShowBlanksAndLiterals", "AutoSelect", "BeepOnError", "CaseInsensitive", "CharCase",
        "EchoMode", "EditMask", "HideSelection", "IgnoreMaskBlank", "LookupItems", "LookupItemsSorted", "MaskKind",
        "MaxLength", "OEMConvert", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange",
        "OnEditValueChanged", "OnNewLookupDisplayText", "OnValidate"}},
      {TcxMemoProperties::StaticClass(),
       true,
       {"Alignment", "AutoSelect", "CharCase", "HideSelection", "MaxLength", "OEMConvert", "ReadOnly", "ScrollBars",
        "WantReturns", "WantTabs", "WordWrap", "OnChange", "OnEditValueChanged", "OnValidate"}},
      {TcxCheckBoxProperties::StaticClass(),
       true,
       {"Alignment", "AllowGrayed", "Caption", "DisplayChecked", "DisplayGrayed", "DisplayUnchecked", "FullFocusRect",
        "Glyph", "GlyphCount", "ImmediatePost", "MultiLine", "NullStyle", "ReadOnly", "ValueChecked", "ValueGrayed",
        "ValueUnchecked", "OnChange", "OnEditValueChanged"}},
      {TcxSpinEditProperties::StaticClass(),
       true,
       {"CanEdit", "DisplayFormat", "Increment", "LargeIncrement", "MinValue", "MaxValue", "SpinButtons", "UseCtrlIncrement",
        "ValueType", "Alignment", "AutoSelect", "BeepOnError", "EchoMode", "HideSelection", "ImmediatePost",
        "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnValidate"}},
      {TcxComboBoxProperties::StaticClass(),
       false,
       {"DropDownListStyle", "DropDownRows", "ItemHeight", "Revertable", "OnDrawItem", "OnMeasureItem",
        "DropDownAutoWidth", "DropDownSizeable", "DropDownWidth", "Items", "Sorted", "Alignment", "AutoSelect",
        "BeepOnError", "ButtonGlyph", "CaseInsensitive", "CharCase", "HideSelection", "IgnoreMaskBlank",
        "ImmediateDropDown", "ImmediatePost", "ImmediateUpdateText", "MaskKind", "EditMask", "MaxLength",
        "OEMConvert", "PopupAlignment", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange",
        "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnNewLookupDisplayText", "OnPopup", "OnValidate"}},
      {TcxPopupEditProperties::StaticClass(),
       true,
       {"Alignment", "AutoSelect", "BeepOnError", "ButtonGlyph", "CaseInsensitive", "CharCase", "EchoMode",
        "HideSelection", "IgnoreMaskBlank", "ImmediateDropDown", "ImmediatePopup", "LookupItems", "LookupItemsSorted",
        "MaxLength", "MaskKind", "EditMask", "OEMConvert", "PopupAlignment", "PopupAutoSize", "PopupClientEdge",
        "PopupControl", "PopupHeight", "PopupMinHeight", "PopupMinWidth", "PopupSizeable", "PopupSysPanelStyle",
        "PopupWidth", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnCloseQuery",
        "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"}},
  };
  for (const Case& C : Cases) {
    const std::vector<String> All = PublishedNames(C.Class);
    std::vector<String> Listed;
    for (const String& Name : All)
      if (std::find(C.Names.begin(), C.Names.end(), Name) != C.Names.end()) Listed.push_back(Name);
    if (C.Ordered) {
      EXPECT_EQ(Listed, C.Names) << C.Class->Name;
    } else {
      for (const String& Name : C.Names)
        EXPECT_NE(std::find(All.begin(), All.end(), Name), All.end()) << C.Class->Name << "." << Name;
    }
    // Nothing is published beyond the list: the designer and the files see no other setting.
    EXPECT_EQ(Listed.size(), All.size()) << C.Class->Name;
  }
  // The kinds name their events by type, so that the scripts find a handler adapter.
  struct Event {
    TClass Class;
    const char* Name;
    const char* Type;
  } Events[] = {{TcxTextEdit::StaticClass(), "OnEditing", "TcxEditEditingEvent"},
                {TcxListBox::StaticClass(), "OnData", "TLBGetDataEvent"},
                {TcxListBox::StaticClass(), "OnDataFind", "TLBFindDataEvent"},
                {TcxListBox::StaticClass(), "OnDataObject", "TLBGetDataObjectEvent"},
                {TcxListBox::StaticClass(), "OnDrawItem", "TcxListBoxDrawItemEvent"},
                {TcxListBox::StaticClass(), "OnMeasureItem", "TcxListBoxMeasureItemEvent"},
                {TcxComboBoxProperties::StaticClass(), "OnDrawItem", "TcxEditDrawItemEvent"},
                {TcxComboBoxProperties::StaticClass(), "OnMeasureItem", "TMeasureItemEvent"},
                {TcxMemo::StaticClass(), "OnMouseEnter", "TNotifyEvent"},
                {TcxCheckBox::StaticClass(), "OnFocusChanged", "TNotifyEvent"}};
  for (const Event& E : Events) {
    PPropInfo Info = GetPropInfo(E.Class, E.Name);
    ASSERT_NE(Info, nullptr) << E.Class->Name << "." << E.Name;
    EXPECT_EQ(Info->Kind(), tkMethod) << E.Name;
    EXPECT_EQ(Info->PropType->Name, E.Type) << E.Class->Name << "." << E.Name;
  }
}

struct TSetting {
  const char* Path;
  Variant Value;
};

// The usual members of a framed control, each away from its default. Align and AutoSize
// go first: they move the bounds that follow.
const std::vector<TSetting> ControlSettings = {
    {"Tag", 5},             {"Left", 12},           {"Top", 14},           {"Width", 150},         {"Height", 40},
    {"Cursor", -21},        {"Hint", "客户的备注"}, {"HelpContext", 31}, {"HelpKeyword", "订单"},
    {"HelpType", "htKeyword"},    {"TabStop", false},    {"Enabled", false},     {"Visible", false},
    {"Anchors", "[akLeft,akBottom]"}, {"Constraints.MaxWidth", 320}, {"DragCursor", -21},
    {"DragKind", "dkDock"}, {"DragMode", "dmAutomatic"}, {"ParentFont", false}, {"ParentShowHint", false},
    {"ShowHint", true}};
const std::vector<TSetting> TextEditorSettings =
    Concat<TSetting>({{"AutoSize", false}, {"BeepOnEnter", false}, {"ImeMode", "imOpen"}, {"ImeName", "拼音输入法"},
                      {"ParentColor", true}, {"Style.BorderStyle", "ebsFlat"}},
                     ControlSettings);

class EditorsStreamTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TEditorsHostForm> Form = std::make_unique<TEditorsHostForm>();
  TPopupMenu* Menu = nullptr;
  void SetUp() override {
    Menu = new TPopupMenu(Form.get());
    Menu->SetName("EditorMenu");
    RegisterClasses({TcxTextEdit::StaticClass(), TcxMaskEdit::StaticClass(), TcxMemo::StaticClass(),
                     TcxCheckBox::StaticClass(), TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass(),
                     TcxSpinEdit::StaticClass(), TcxCurrencyEdit::StaticClass(), TcxListBox::StaticClass(),
                     TPopupMenu::StaticClass(), TStreamTextItem::StaticClass(), TStreamCheckItem::StaticClass(),
                     TAction::StaticClass()});
  }
  TControl* Make(TClass AClass) {
    auto* C = CreateAs<TControl>(AClass, Form.get());
    C->SetName("Editor");
    C->SetParent(Form.get());
    return C;
  }
  std::unique_ptr<TEditorsHostForm> ReadBack() {
    TMemoryStream Stream;
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(Form.get());
    Stream.SetPosition(0);
    auto Copy = std::make_unique<TEditorsHostForm>();
    TReader Reader(&Stream);
    Reader.ReadRootComponent(Copy.get());
    return Copy;
  }
};

TEST_F(EditorsStreamTest, EveryPublishedMemberComesBackFromAFormStream) {
  struct Case {
    TClass Class;
    std::vector<TSetting> Settings;
    // Members the case leaves as they are, and why.
    std::set<String> Untouched;
  } Cases[] = {
      {TcxTextEdit::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Text", "北京市朝阳区"}, {"Properties.MaxLength", 20}}),
       {}},
      {TcxMaskEdit::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Properties.EditMask", "000"}, {"Text", "123"}}),
       {}},
      {TcxComboBox::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Properties.DropDownRows", 5}, {"Text", "上海"}}),
       {}},
      {TcxPopupEdit::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Properties.PopupWidth", 300}, {"Text", "行程"}}),
       {}},
      // A popup lower than the default least height: the form gives the height first.
      {TcxPopupEdit::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Properties.PopupMinHeight", 30}, {"Properties.PopupHeight", 50}, {"Text", "行程"}}),
       {}},
      {TcxSpinEdit::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Properties.ReadOnly", true}, {"Value", 42}}),
       {}},
      // The amount is not written: the form keeps the editor, not a figure.
      {TcxCurrencyEdit::StaticClass(),
       Concat<TSetting>(TextEditorSettings, {{"Properties.DecimalPlaces", 3}}),
       {"Value"}},
      {TcxMemo::StaticClass(),
       Concat<TSetting>({{"Align", "alBottom"}, {"ImeMode", "imClose"}, {"ImeName", "五笔"}, {"ParentColor", true},
                         {"Properties.WordWrap", false}, {"Style.BorderStyle", "ebsThick"}},
                        ControlSettings),
       {}},
      // Checked is State seen as a Boolean and is never written itself; State, the same as
      // the linked action's Checked, is the action's to give back and is not written either.
      {TcxCheckBox::StaticClass(),
       Concat<TSetting>({{"AutoSize", false}, {"ParentBackground", false}, {"ParentColor", false},
                         {"State", "cbsChecked"}, {"Properties.AllowGrayed", true}, {"Style.BorderStyle", "ebsFlat"}},
                        ControlSettings),
       {"Checked", "State"}},
      // The list's own settings after the bounds: the height is cut to whole items at the
      // final width.
      {TcxListBox::StaticClass(),
       Concat<TSetting>(Concat<TSetting>({{"Align", "alTop"}}, ControlSettings), {{"AutoComplete", false}, {"BiDiMode", "bdRightToLeft"},
                         {"ParentBiDiMode", false}, {"Columns", 2}, {"ExtendedSelect", false}, {"ImeMode", "imOpen"},
                         {"ImeName", "拼音输入法"}, {"ListStyle", "lbOwnerDrawFixed"}, {"ItemHeight", 21},
                         {"IntegralHeight", true}, {"MultiSelect", true}, {"ParentColor", true}, {"ScrollWidth", 300},
                         {"Sorted", true}, {"TabWidth", 8}, {"Style.Edges", "[bLeft,bTop]"}}),
       {}},
  };
  // Set at the object: references to components on the form, and the lists.
  for (Case& C : Cases) {
    SCOPED_TRACE(C.Class->Name);
    Form = std::make_unique<TEditorsHostForm>();
    SetUp();
    TControl* E = Make(C.Class);
    // The items first: the list's height is cut to them.
    if (auto* List = dynamic_cast<TcxListBox*>(E))
      for (const char* City : {"成都", "广州", "北京"}) List->Items()->Add(City);
    for (const TSetting& S : C.Settings) SetPropValue(E, S.Path, S.Value);
    SetObjectProp(E, GetPropInfo(E, "PopupMenu"), Menu);
    if (auto* Edit = dynamic_cast<TcxCustomEdit*>(E)) {
      if (C.Class == TcxTextEdit::StaticClass()) {
        auto* Item = new TStreamTextItem(Form.get());
        Item->AfterConstruction();
        Item->SetName("TextItem");
        Edit->SetRepositoryItem(Item);
      } else {
        C.Untouched.insert("RepositoryItem");  // the test item fits only the text editor
      }
    }
    if (auto* Memo = dynamic_cast<TcxMemo*>(E)) Memo->Lines()->SetText("第一行\r\n第二行");
    if (auto* Check = dynamic_cast<TcxCheckBox*>(E)) {
      // An action that says what the box says, so that linking it changes nothing.
      auto* Action = new TAction(Form.get());
      Action->SetName("ConfirmAction");
      Action->SetEnabled(false);
      Action->SetVisible(false);
      Action->SetHint("客户的备注");
      Action->SetChecked(true);
      Check->SetAction(Action);
    }
    // Every notify event names the form's handler.
    for (PPropInfo Info : GetPropInfos(C.Class))
      if (Info->Kind() == tkMethod && Info->PropType->Name == "TNotifyEvent")
        SetMethodProp(E, Info, std::any(MethodAddress(Form.get(), "EditorEvent")));
    // The fixture leaves no member at its default, so that each one is written and read.
    for (PPropInfo Info : GetPropInfos(C.Class)) {
      if (Info->Kind() == tkMethod || Info->Kind() == tkClass || Info->Name == "Name") continue;
      if (C.Untouched.count(Info->Name) != 0) continue;
      EXPECT_TRUE(IsStoredProp(E, Info) && !IsDefaultPropValue(E, Info)) << Info->Name;
    }
    std::unique_ptr<TEditorsHostForm> Copy = ReadBack();
    auto* Back = dynamic_cast<TControl*>(Copy->FindComponent("Editor"));
    ASSERT_NE(Back, nullptr);
    ExpectSamePublished(E, Back, "");
    for (PPropInfo Info : GetPropInfos(C.Class)) {
      if (Info->Kind() != tkMethod || Info->PropType->Name != "TNotifyEvent") continue;
      const std::any Handler = GetMethodProp(Back, Info);
      const auto* Notify = std::any_cast<TNotifyEvent>(&Handler);
      ASSERT_TRUE(Notify != nullptr && *Notify) << Info->Name;
      TObject* Self = nullptr;
      PMethodInfo Method = MethodOfHandler(*Notify, &Self);
      ASSERT_NE(Method, nullptr) << Info->Name;
      EXPECT_EQ(Method->Name, "EditorEvent") << Info->Name;
      EXPECT_EQ(Self, Copy.get()) << Info->Name;
    }
  }
}

// A control as made writes only its place and what has no default; every other member
// starts at the value its table declares as the default.
TEST_F(EditorsStreamTest, AFreshControlWritesNoneOfItsMembers) {
  const std::set<String> Always = {"Left", "Top", "Width", "Height", "TabOrder"};
  struct Case {
    TClass Class;
    std::set<String> AlsoWritten;
  } Cases[] = {
      {TcxTextEdit::StaticClass(), {}},  {TcxMaskEdit::StaticClass(), {}},  {TcxComboBox::StaticClass(), {}},
      {TcxPopupEdit::StaticClass(), {}}, {TcxSpinEdit::StaticClass(), {}},  {TcxCurrencyEdit::StaticClass(), {}},
      {TcxMemo::StaticClass(), {}},       {TcxCheckBox::StaticClass(), {}},
      // The item height has no default: a list written with one gets it back.
      {TcxListBox::StaticClass(), {"ItemHeight"}},
  };
  for (const Case& C : Cases) {
    TControl* E = Make(C.Class);
    for (PPropInfo Info : GetPropInfos(C.Class)) {
      if (Info->Kind() == tkMethod || Info->Kind() == tkClass || Info->Name == "Name") continue;
      const bool Written = IsStoredProp(E, Info) && !IsDefaultPropValue(E, Info);
      const bool Expected = Always.count(Info->Name) != 0 || C.AlsoWritten.count(Info->Name) != 0;
      EXPECT_EQ(Written, Expected) << C.Class->Name << "." << Info->Name;
    }
    delete E;
  }
}

// A display format emptied on purpose is not the unset one: the text kinds write it as a
// flag of their own, which the designer does not list among the settings.
TEST_F(EditorsStreamTest, AnEmptyDisplayFormatSetOnPurposeComesBackFromAFormStream) {
  struct Case {
    TClass Class;
    const char* Name;
    bool Emptied;
  } Cases[] = {{TcxTextEdit::StaticClass(), "TextEmptied", true},
               {TcxMaskEdit::StaticClass(), "MaskEmptied", true},
               {TcxSpinEdit::StaticClass(), "SpinEmptied", true},
               {TcxSpinEdit::StaticClass(), "SpinUntouched", false}};
  for (const Case& C : Cases) {
    auto* E = static_cast<TcxCustomEdit*>(Make(C.Class));
    E->SetName(C.Name);
    if (C.Emptied) static_cast<TcxCustomTextEditProperties*>(E->Properties())->SetDisplayFormat("");
    EXPECT_EQ(GetPropInfo(E->Properties()->ClassType(), "IsDisplayFormatAssigned"), nullptr) << C.Name;
  }
  auto Copy = ReadBack();
  for (const Case& C : Cases) {
    auto* E = dynamic_cast<TcxCustomEdit*>(Copy->FindComponent(C.Name));
    ASSERT_NE(E, nullptr) << C.Name;
    auto* P = static_cast<TcxCustomTextEditProperties*>(E->Properties());
    EXPECT_EQ(P->GetAssignedValues()->DisplayFormat, C.Emptied) << C.Name;
    EXPECT_EQ(P->GetDisplayFormat(), "") << C.Name;
  }
}

// A check box that takes its values from a repository item stores its state as that item
// reads its value: a box checked with the item's own "checked" value comes back checked.
TEST_F(EditorsStreamTest, ACheckBoxOfARepositoryItemStoresTheStateTheItemGivesItsValue) {
  struct Case {
    const char* Name;
    TcxCheckBoxState State;
    const char* Value;
  } Cases[] = {{"YesBox", cbsChecked, "Y"}, {"NoBox", cbsUnchecked, "N"}};
  auto* Item = new TStreamCheckItem(Form.get());
  Item->AfterConstruction();
  Item->SetName("YesNoItem");
  auto* Values = static_cast<TcxCheckBoxProperties*>(Item->Properties());
  Values->SetValueChecked(Variant(String("Y")));
  Values->SetValueUnchecked(Variant(String("N")));
  for (const Case& C : Cases) {
    auto* Box = static_cast<TcxCheckBox*>(Make(TcxCheckBox::StaticClass()));
    Box->SetName(C.Name);
    Box->SetRepositoryItem(Item);
    Box->SetState(C.State);
    ASSERT_EQ(VarToStr(Box->EditValue()), C.Value) << C.Name;
  }
  auto Copy = ReadBack();
  for (const Case& C : Cases) {
    auto* Box = dynamic_cast<TcxCheckBox*>(Copy->FindComponent(C.Name));
    ASSERT_NE(Box, nullptr) << C.Name;
    EXPECT_EQ(Box->State(), C.State) << C.Name;
    EXPECT_EQ(VarToStr(Box->EditValue()), C.Value) << C.Name;
  }
}

// A check box caption set on purpose, even an empty one, comes back set; one never set
// comes back unset, so the box shows its name.
TEST_F(EditorsStreamTest, ACheckBoxCaptionSetOnPurposeComesBackSetEvenWhenEmpty) {
  struct Case {
    const char* Name;
    bool Assigned;
    const char* Caption;
    const char* Shown;
  } Cases[] = {{"EmptyBox", true, "", ""}, {"NamedBox", true, "\xE5\xB7\xB2\xE4\xBB\x98\xE6\xAC\xBE", "\xE5\xB7\xB2\xE4\xBB\x98\xE6\xAC\xBE"},
               {"PlainBox", false, "", "PlainBox"}};
  for (const Case& C : Cases) {
    auto* Box = static_cast<TcxCheckBox*>(Make(TcxCheckBox::StaticClass()));
    Box->SetName(C.Name);
    if (C.Assigned) Box->Properties()->SetCaption(C.Caption);
  }
  auto Copy = ReadBack();
  for (const Case& C : Cases) {
    auto* Box = dynamic_cast<TcxCheckBox*>(Copy->FindComponent(C.Name));
    ASSERT_NE(Box, nullptr) << C.Name;
    EXPECT_EQ(Box->Properties()->IsCaptionAssigned(), C.Assigned) << C.Name;
    EXPECT_EQ(Box->GetCaption(true), C.Shown) << C.Name;
  }
}

// The list settings by name act on the hosted list box, which is the one that handles the
// typing and asks a virtual list for its texts.
TEST_F(EditorsStreamTest, ListSettingsByNameDriveTheHostedList) {
  auto* List = static_cast<TcxListBox*>(Make(TcxListBox::StaticClass()));
  List->SetBounds(10, 10, 150, 120);
  for (const char* Name : {"Beijing", "Shanghai", "Shenzhen", "Xi'an"}) List->Items()->Add(Name);
  Form->Show();
  H.RunUntilIdle();
  List->SetFocus();
  H.RunUntilIdle();
  TcxInnerListBox* Inner = List->InnerListBox();

  SetPropValue(List, "AutoComplete", false);
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), -1);
  SetPropValue(List, "AutoComplete", true);
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 3);

  struct Case {
    const char* Name;
    Variant Value;
    std::function<Variant()> Inner;
  } Cases[] = {
      {"ExtendedSelect", false, [&] { return Variant(Inner->ExtendedSelect()); }},
      {"ExtendedSelect", true, [&] { return Variant(Inner->ExtendedSelect()); }},
      {"TabWidth", 12, [&] { return Variant(Inner->TabWidth()); }},
      {"TabWidth", 0, [&] { return Variant(Inner->TabWidth()); }},
  };
  for (const Case& C : Cases) {
    SetPropValue(List, C.Name, C.Value);
    EXPECT_EQ(C.Inner(), C.Value) << C.Name;
    EXPECT_EQ(GetPropValue(List, C.Name), C.Value) << C.Name;
  }

  // A virtual list: its texts, the item found by typing and the objects come from the
  // handlers set by name.
  SetPropValue(List, "ListStyle", "lbVirtual");
  Inner->SetCount(3);
  std::vector<int> Asked;
  String Sought;
  TObject* Marker = Form.get();
  SetMethodProp(List, GetPropInfo(List, "OnData"), std::any(TLBGetDataEvent([&](TWinControl*, int AIndex, String& AData) {
                  Asked.push_back(AIndex);
                  AData = "第" + std::to_string(AIndex) + "项";
                })));
  SetMethodProp(List, GetPropInfo(List, "OnDataFind"), std::any(TLBFindDataEvent([&](TWinControl*, const String& S) {
                  Sought = S;
                  return 2;
                })));
  SetMethodProp(List, GetPropInfo(List, "OnDataObject"),
                std::any(TLBGetDataObjectEvent([&](TWinControl*, int, TObject*& AObject) { AObject = Marker; })));
  List->Invalidate();
  H.RunUntilIdle();
  EXPECT_NE(std::find(Asked.begin(), Asked.end(), 1), Asked.end());
  H.Advance(1000);  // a pause ends the typed prefix
  H.Type("q");
  H.RunUntilIdle();
  EXPECT_EQ(Sought, "q");
  EXPECT_EQ(List->ItemIndex(), 2);
  ASSERT_TRUE(static_cast<bool>(Inner->OnDataObject));
  TObject* Got = nullptr;
  Inner->OnDataObject(Inner, 0, Got);
  EXPECT_EQ(Got, Marker);
  // Cleared by name, the hosted list has no handler left.
  SetPropValue(List, "OnDataFind", Variant());
  EXPECT_FALSE(static_cast<bool>(Inner->OnDataFind));
}

// The input method set by name on an editor or the list box is the one the hosted control
// switches to as it takes the focus, and a change while it has the focus applies at once.
TEST_F(EditorsStreamTest, InputMethodByNameFollowsTheFocusIntoTheHostedControl) {
  Form->Show();
  H.RunUntilIdle();
  for (TClass Class : {TcxTextEdit::StaticClass(), TcxMemo::StaticClass(), TcxListBox::StaticClass()}) {
    SCOPED_TRACE(Class->Name);
    auto* C = static_cast<TcxContainer*>(Make(Class));
    C->SetName("");
    C->SetBounds(10, 10, 150, 60);
    auto* Other = new TcxTextEdit(Form.get());
    Other->AfterConstruction();
    Other->SetParent(Form.get());
    Other->SetBounds(10, 100, 150, 20);
    H.RunUntilIdle();
    TWinControl* Inner = C->InnerControl();
    ASSERT_NE(Inner, nullptr);

    SetPropValue(C, "ImeMode", "imOpen");
    SetPropValue(C, "ImeName", "拼音输入法");
    C->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(GetFocus(), Inner->Handle());
    EXPECT_TRUE(ImeOpenStatus(Inner->Handle()));
    EXPECT_EQ(Inner->ImeName(), "拼音输入法");
    SetPropValue(C, "ImeMode", "imClose");
    EXPECT_FALSE(ImeOpenStatus(Inner->Handle()));
    EXPECT_EQ(GetPropValue(C, "ImeMode"), Variant("imClose"));

    // Set on the frame itself, it is taken on the next entry.
    Other->SetFocus();
    H.RunUntilIdle();
    C->SetImeMode(imOpen);
    C->SetFocus();
    H.RunUntilIdle();
    EXPECT_TRUE(ImeOpenStatus(Inner->Handle()));
    delete Other;
    delete C;
  }
}

}  // namespace
