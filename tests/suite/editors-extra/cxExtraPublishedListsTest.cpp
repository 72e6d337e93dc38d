// What the picker, lookup and image editors publish: the names their lists give, in that order,
// and every control of the library written to a form with settings of its own and read back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "suite/editors-extra/cxButtonEdit.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxCalendar.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxDBLookupGrid.h"
#include "suite/editors-extra/cxDBNavigator.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxNavigator.h"
#include "suite/editors-extra/cxLookupGrid.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// Each class publishes every name of its list. The names the class declares itself (those its
// base class does not publish already) come in the list's order; names the base publishes keep
// the base's place, as a redeclared property does.
TEST(ExtraPublishedLists, EachClassPublishesItsListInOrder) {
  // One row is a class and the names it must publish. The order within a row counts only for names
  // the class adds itself; a name that its parent already publishes may stand anywhere.
  struct Case {
    TClass Class;
    // The check goes from these names to the class and not back, so a property published beyond
    // the row is not reported here. TheDatasetLookupGridPublishesOnlyItsList does the exact
    // comparison for one class.
    std::vector<const char*> Names;
  } Cases[] = {
      {TcxLookupGridColumn::StaticClass(), {"Caption", "Fixed", "HeaderAlignment", "MinWidth", "Sorting", "SortOrder", "RepositoryItem", "Width"}},
      {TcxLookupGridOptions::StaticClass(), {"AnsiSort", "CaseInsensitive", "ColumnSorting", "GridLines", "RowSelect", "ShowHeader"}},
      {TcxLookupDBGridColumn::StaticClass(), {"FieldName"}},
      {TcxLookupDBGrid::StaticClass(), {"Align", "Anchors", "Color", "Font", "ParentFont", "Visible", "Columns", "Options", "LookAndFeel"}},
      {TcxLookupComboBox::StaticClass(), {"Properties", "EditValue", "BeepOnEnter", "ImeMode", "ImeName", "AutoSize", "ParentColor", "Style", "TabOrder", "Enabled", "Visible", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEditing", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnStartDock", "OnStartDrag"}},
      {TcxLookupComboBoxProperties::StaticClass(), {"DropDownAutoSize", "DropDownHeight", "DropDownListStyle", "DropDownRows", "DropDownSizeable", "DropDownWidth", "GridMode", "IncrementalFiltering", "KeyFieldNames", "ListColumns", "ListFieldIndex", "ListFieldNames", "ListOptions", "ListSource", "OnSortingChanged"}},
      {TcxNavigatorControlButtons::StaticClass(), {"ConfirmDelete", "Images", "First", "PriorPage", "Prior", "Next", "NextPage", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh", "SaveBookmark", "GotoBookmark", "Filter"}},
      {TcxButtonColors::StaticClass(), {"Default", "Normal", "Hot", "Pressed", "Disabled", "AssignedColors"}},
      {TcxButton::StaticClass(), {"Action", "Anchors", "BiDiMode", "Cancel", "Caption", "Colors", "Constraints", "Default", "DropDownMenu", "Enabled", "Glyph", "Kind", "Layout", "LookAndFeel", "Margin", "ModalResult", "NumGlyphs", "ParentShowHint", "ParentBiDiMode", "PopupMenu", "ShowHint", "Spacing", "TabOrder", "TabStop", "UseSystemPaint", "Visible", "OnEnter", "OnExit", "OnGetDrawParams"}},
      {TcxImageProperties::StaticClass(), {"Caption", "Center", "CustomFilter", "GraphicClassName", "GraphicTransparency", "PopupMenuLayout", "ShowFocusRect", "Stretch", "OnAssignPicture", "OnCustomClick", "ImmediatePost", "ReadOnly", "OnChange", "OnEditValueChanged"}},
      {TcxImage::StaticClass(), {"Align", "Anchors", "AutoSize", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "ParentColor", "ParentShowHint", "Picture", "PopupMenu", "Properties", "Style", "TabOrder", "TabStop", "Visible", "OnClick", "OnDblClick", "OnEditing", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnEndDock", "OnStartDock"}},
      {TcxBlobEditProperties::StaticClass(), {"AlwaysSaveData", "BlobEditKind", "BlobPaintStyle", "MemoAutoReplace", "MemoCharCase", "MemoMaxLength", "MemoOEMConvert", "MemoScrollBars", "MemoWantReturns", "MemoWantTabs", "MemoWordWrap", "PictureAutoSize", "PictureFilter", "PictureGraphicClassName", "PictureTransparency", "ShowPicturePopup", "ShowExPopupItems", "OnAssignPicture", "ImmediatePopup", "PopupWidth", "PopupHeight", "ImmediatePost", "ReadOnly", "OnButtonClick", "OnChange", "OnCloseQuery", "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"}},
      {TcxButtonEditProperties::StaticClass(), {"Alignment", "AutoSelect", "BeepOnError", "Buttons", "CaseInsensitive", "CharCase", "ClickKey", "EchoMode", "HideCursor", "HideSelection", "IgnoreMaskBlank", "LookupItems", "LookupItemsSorted", "MaskKind", "EditMask", "MaxLength", "OEMConvert", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnButtonClick", "OnChange", "OnEditValueChanged", "OnNewLookupDisplayText", "OnValidate"}},
      {TcxButtonEdit::StaticClass(), {"Anchors", "AutoSize", "BeepOnEnter", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "ImeMode", "ImeName", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "Properties", "ShowHint", "Style", "TabOrder", "TabStop", "Text", "Visible", "OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEditing", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnStartDrag", "OnEndDock", "OnStartDock"}},
      {TcxHyperLinkEditProperties::StaticClass(), {"LinkColor", "SingleClick", "StartKey", "OnStartClick", "AutoSelect", "LookupItems", "LookupItemsSorted", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnValidate"}},
      {TcxHyperLinkEdit::StaticClass(), {"Anchors", "AutoSize", "BeepOnEnter", "BiDiMode", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "ImeMode", "ImeName", "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "Properties", "ShowHint", "Style", "TabOrder", "TabStop", "Text", "Visible", "OnClick", "OnDblClick", "OnEditing", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnEndDock", "OnStartDock"}},
      {TcxImageComboBoxItem::StaticClass(), {"Description", "ImageIndex", "Tag", "Value"}},
      {TcxImageComboBoxProperties::StaticClass(), {"Items", "Images", "LargeImages", "ImageAlign", "ShowDescriptions", "DefaultDescription", "DefaultImageIndex", "MultiLineText", "DropDownRows", "ImmediateDropDown", "ImmediateUpdateText", "Revertable", "ValidateOnEnter", "ImmediatePost", "ReadOnly", "Alignment", "ButtonGlyph", "OnButtonClick", "OnChange", "OnCloseQuery", "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"}},
      {TcxImageComboBox::StaticClass(), {"Anchors", "AutoSize", "BeepOnEnter", "Constraints", "DragCursor", "DragKind", "DragMode", "EditValue", "Enabled", "ImeMode", "ImeName", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "Properties", "ShowHint", "Style", "TabOrder", "TabStop", "Visible", "OnClick", "OnEditing", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp"}},
      {TcxMRUEditProperties::StaticClass(), {"MaxItemCount", "ShowEllipsis", "OnButtonClick", "Alignment", "AutoSelect", "BeepOnError", "ButtonGlyph", "CaseInsensitive", "CharCase", "ClickKey", "DropDownAutoWidth", "DropDownListStyle", "DropDownRows", "DropDownSizeable", "DropDownWidth", "HideSelection", "IgnoreMaskBlank", "ImmediateDropDown", "ImmediatePost", "ImmediateUpdateText", "ItemHeight", "LookupItems", "MaskKind", "EditMask", "MaxLength", "OEMConvert", "PopupAlignment", "ReadOnly", "Revertable", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnCloseUp", "OnDrawItem", "OnEditValueChanged", "OnInitPopup", "OnMeasureItem", "OnPopup", "OnValidate"}},
      {TcxCalcEditProperties::StaticClass(), {"BeepOnError", "Precision", "QuickClose", "Alignment", "AutoSelect", "ButtonGlyph", "ImmediatePost", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"}},
      {TcxCalcEdit::StaticClass(), {"Properties", "Value", "BeepOnEnter", "ImeMode", "ImeName", "AutoSize", "ParentColor", "Style", "TabOrder", "Enabled", "Visible", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEditing", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnStartDock", "OnStartDrag"}},
      {TcxTimeEditProperties::StaticClass(), {"TimeFormat", "Use24HourFormat", "ShowDate", "Alignment", "AutoSelect", "BeepOnError", "HideSelection", "ImmediatePost", "ReadOnly", "UseCtrlIncrement", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnValidate"}},
      {TcxTimeEdit::StaticClass(), {"Properties", "Time", "EditValue", "BeepOnEnter", "ImeMode", "ImeName", "AutoSize", "ParentColor", "Style", "TabOrder", "Enabled", "Visible", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEditing", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnStartDock", "OnStartDrag"}},
      {TcxDateEditProperties::StaticClass(), {"DateButtons", "DateOnError", "InputKind", "MinDate", "MaxDate", "SaveTime", "ShowTime", "Alignment", "ButtonGlyph", "ImmediatePost", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"}},
      {TcxDateEdit::StaticClass(), {"Properties", "Date", "BeepOnEnter", "ImeMode", "ImeName", "AutoSize", "ParentColor", "Style", "TabOrder", "Enabled", "Visible", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEditing", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnStartDock", "OnStartDrag"}},
      {TcxRadioGroupProperties::StaticClass(), {"Columns", "DefaultCaption", "DefaultValue", "ImmediatePost", "Items", "ReadOnly", "WordWrap", "OnChange", "OnEditValueChanged"}},
      {TcxRadioButton::StaticClass(), {"LookAndFeel", "PopupMenu", "ParentBackground"}},
      {TcxRadioGroup::StaticClass(), {"Alignment", "ItemIndex", "Properties", "Style", "Caption", "Enabled", "ParentBackground", "TabStop", "OnClick", "OnEditing", "OnEnter", "OnExit"}},
  };
  // The body uses EXPECT and not ASSERT, so a failure in one class does not hide those of the
  // classes after it.
  for (const Case& C : Cases) {
    TClass Class = C.Class;
    // The sequence includes inherited properties, and a position in it is what the order check
    // compares.
    const std::vector<PPropInfo>& Props = GetPropInfos(Class);
    // Gives the position of a property in Props, or -1 if the class does not publish it.
    // CompareText ignores case, so a name written with other capitals still counts as found.
    auto IndexOf = [&](const char* Name) {
      for (size_t I = 0; I < Props.size(); ++I)
        if (CompareText(Props[I]->Name, Name) == 0) return int(I);
      return -1;
    };
    // Gathers the absent names so that one message per class shows them all. With Fixed and Width
    // absent it would read " Fixed Width".
    String Missing;
    // Positions start at 0, so -1 lets the first name of a row pass wherever it stands.
    int Last = -1;
    // Used only in the failure message. It is still empty at the first comparison, but that one
    // cannot fail, since any position found is greater than -1.
    const char* LastName = "";
    for (const char* Name : C.Names) {
      const int I = IndexOf(Name);
      // An absent name is noted and left out of the order check. Its -1 would otherwise fail there
      // as well and pull Last back, so that names after it would be compared with the wrong place.
      if (I < 0) {
        Missing += String(" ") + Name;
        continue;
      }
      // Inherited names keep the place the base class gave them, so they neither undergo the check
      // nor move Last. Suppose a row gives an own name at place 10 and then an inherited one at
      // place 2: without this line the second would be reported as out of order. The root class
      // has no parent, hence the null test.
      if (Class->Parent != nullptr && GetPropInfo(Class->Parent, Name) != nullptr) continue;
      // The comparison is strict, so a name written twice in succession fails too. Last moves on
      // even after a failure: for places 12, 15, 14, 16 only the third is reported, because the
      // fourth is compared with 14.
      EXPECT_GT(I, Last) << Class->Name << ": " << Name << " comes before " << LastName;
      Last = I;
      LastName = Name;
    }
    // Comes after the loop over the names, so the absent ones are reported together, apart from
    // any failures of order.
    EXPECT_EQ(Missing, "") << Class->Name;
  }
}

// The dataset lookup grid publishes its list and nothing more: its data source and key fields
// belong to the lookup combo box's properties that own it, not to a stored form of the grid.
TEST(ExtraPublishedLists, TheDatasetLookupGridPublishesOnlyItsList) {
  // Holds just the names that the parent class does not publish. If the parent began to publish
  // one of them, say Align, the filter below would drop it and this list would have to lose it
  // too.
  const std::vector<String> List{"Align", "Anchors", "Color", "Font", "ParentFont", "Visible", "Columns", "Options",
                                 "LookAndFeel"};
  // What every component publishes (name, position, hint ...) comes from the base classes.
  const TClass Class = TcxLookupDBGrid::StaticClass();
  // Filled in the order of the class's own sequence, so the final comparison covers order as well
  // as content.
  std::vector<String> Names;
  // Asking the direct parent is enough, since what it publishes includes what it inherits.
  for (PPropInfo Prop : GetPropInfos(Class))
    if (GetPropInfo(Class->Parent, Prop->Name) == nullptr) Names.push_back(Prop->Name);
  // Both lists are compared whole, so an extra, an absent or a moved name fails alike.
  EXPECT_EQ(Names, List);
}

}  // namespace

namespace {

// A control of each class, made as a form's reader makes it.
template <class T>
TControl* Make(TComponent* AOwner) {
  // Nothing in this file deletes the control; it is handed to AOwner, and as an owned component it
  // goes when its owner does.
  auto* C = new T(AOwner);
  // A plain new runs the constructors and nothing after them, so this step is called by hand, once
  // the object is complete and virtual calls reach the final class.
  C->AfterConstruction();
  // Returned as TControl, so that Make has the same signature for every class and its instances
  // fit the Create member of the table below.
  return C;
}

// Every control class of the library on a form, each with every published setting that a form
// keeps given a value other than its own default, comes back from the form's stream with the
// same values: a setting that is not published, or published but not stored, reads back as the
// default and fails here.
TEST(ExtraPublishedLists, EveryControlKeepsItsSettingsThroughAFormStream) {
  // Declared before the forms and thus destroyed after them, so it is there for as long as any
  // control of this test exists.
  THarness H;
  // One setting to write. Name may be a path into an object that the control publishes, as in
  // "Colors.Hot" or "Properties.MaxLength".
  struct Value {
    const char* Name;
    // Enumerations and sets are given as text, such as "dkDock" or "[akLeft,akRight]", and numbers
    // and Booleans as themselves.
    Variant Set;
  };
  // Settings that many controls share; a control takes those it publishes. Booleans are
  // turned to the other value from the control's own default.
  const char* Flipped[] = {"AutoSize", "BeepOnEnter", "Enabled",        "ParentBackground", "ParentColor",
                           "ParentFont", "TabStop",   "Visible",        "ShowHint",         "Cancel",
                           "Default",  "UseSystemPaint", "WordWrap"};
  // These values must differ from the default of each control that publishes them, which the loop
  // below checks. ImeName, like some captions further down, is not ASCII, so such text makes the
  // trip through the stream as well.
  const Value Shared[] = {
      {"Anchors", "[akLeft,akRight]"}, {"DragCursor", -21},         {"DragKind", "dkDock"},
      {"DragMode", "dmAutomatic"},     {"ImeMode", "imChinese"},    {"ImeName", "微软拼音"},
      {"BiDiMode", "bdRightToLeft"},   {"Constraints.MaxHeight", 90}, {"Align", "alBottom"},
  };
  // Describes one control. Its name is set as the component name and later used to find it in both
  // forms, so names must be valid identifiers and must not repeat.
  struct Case {
    const char* Name;
    // Registered with the reader, while Create builds the control for the original form; both must
    // name the same class in a row.
    TClass Class;
    std::function<TControl*(TComponent*)> Create;
    // Settings that only this control has, or that need a value of their own. It may be empty, as
    // for TourNav; such a control is still tested with the flipped and shared settings it
    // publishes.
    std::vector<Value> Own;
  } Cases[] = {
      {"DepartButton", TcxButton::StaticClass(), Make<TcxButton>,
       {{"Caption", "出发"}, {"Kind", "cxbkDropDown"}, {"Layout", "blGlyphTop"}, {"Margin", 3}, {"Spacing", 7},
        {"NumGlyphs", 2}, {"ModalResult", 1}, {"Colors.Hot", int(clRed)}}},
      {"GuidePhoto", TcxImage::StaticClass(), Make<TcxImage>, {{"Properties.Stretch", true}}},
      {"PassportEdit", TcxButtonEdit::StaticClass(), Make<TcxButtonEdit>,
       {{"Text", "G1234567"}, {"Properties.MaxLength", 9}}},
      {"SiteLink", TcxHyperLinkEdit::StaticClass(), Make<TcxHyperLinkEdit>,
       {{"Text", "www.xiuhe.cn"}, {"Properties.SingleClick", true}}},
      {"TransportCombo", TcxImageComboBox::StaticClass(), Make<TcxImageComboBox>,
       {{"EditValue", 2}, {"Properties.ImageAlign", "iaRight"}}},
      {"FeeCalc", TcxCalcEdit::StaticClass(), Make<TcxCalcEdit>, {{"Properties.QuickClose", true}}},
      {"DepartureTime", TcxTimeEdit::StaticClass(), Make<TcxTimeEdit>,
       {{"Properties.TimeFormat", "tfHourMin"}, {"EditValue", VarFromDateTime(0.75)}}},
      {"DepartureDate", TcxDateEdit::StaticClass(), Make<TcxDateEdit>,
       {{"Properties.DateButtons", "[btnToday]"}, {"Properties.InputKind", "ikMask"}}},
      {"CabinGroup", TcxRadioGroup::StaticClass(), Make<TcxRadioGroup>,
       {{"Caption", "舱位"}, {"Alignment", "alCenterCenter"}, {"Properties.Columns", 2}}},
      {"WindowSeat", TcxRadioButton::StaticClass(), Make<TcxRadioButton>,
       {{"Caption", "靠窗"}, {"LookAndFeel.Kind", "lfFlat"}, {"LookAndFeel.NativeStyle", true}}},
      {"GuideLookup", TcxLookupComboBox::StaticClass(), Make<TcxLookupComboBox>, {{"Properties.DropDownRows", 12}}},
      {"TourDates", TcxCalendar::StaticClass(), Make<TcxCalendar>, {}},
      {"TourNav", TcxNavigator::StaticClass(), Make<TcxNavigator>, {}},
      {"TourDBNav", TcxDBNavigator::StaticClass(), Make<TcxDBNavigator>, {}},
      {"GuideGrid", TcxLookupDBGrid::StaticClass(), Make<TcxLookupDBGrid>, {}},
  };
  // A form reader creates components from the class names in the stream, so the classes must be
  // registered before the form is read back. The form's own class comes first, then those of the
  // table.
  std::vector<TClass> Classes{TForm::StaticClass()};
  for (const Case& C : Cases) Classes.push_back(C.Class);
  RegisterClasses(Classes);
  auto Form = MakeTestForm(Rect(0, 0, 600, 500));
  Form->SetName("TourForm");
  // Holds an untouched twin of each control, from which the defaults are read. It gets the same
  // rectangle as the tested form, so differences between twins come from the settings written and
  // not from the size of the parent.
  auto Defaults = MakeTestForm(Rect(0, 0, 600, 500));
  // Runs parallel to Cases: the loop adds one entry per row, in order, and the last loop relies on
  // Written[I] belonging to Cases[I].
  std::vector<std::vector<Value>> Written;
  for (const Case& C : Cases) {
    // Form is passed as the owner and then set as the parent, and both are needed: the owner is
    // where FindComponent looks for the name later, the parent is the container the control sits
    // in.
    TControl* Control = C.Create(Form.get());
    Control->SetParent(Form.get());
    Control->SetName(C.Name);
    // The radio group needs buttons before one can be selected. They are added here so that index
    // 1, set further down, refers to an existing item.
    if (auto* Group = dynamic_cast<TcxRadioGroup*>(Control))
      for (const char* Cabin : {"经济舱", "商务舱", "头等舱"}) Group->Properties()->RadioItems()->Add()->SetCaption(Cabin);
    // The twin gets no name, items or settings; it only serves the comparison with the defaults.
    TControl* Fresh = C.Create(Defaults.get());
    Fresh->SetParent(Defaults.get());
    std::vector<Value> Set;
    // Skips names the control does not publish and takes the opposite of the current value, so
    // Visible becomes false where it was true. The values are all read before the first one is
    // written, so that setting one property cannot disturb how another is flipped.
    for (const char* Name : Flipped) {
      if (GetPropInfo(Control, Name) != nullptr) Set.push_back({Name, Variant(!GetPropValue(Control, Name).AsBoolean())});
    }
    // Only the part before the dot is looked up: "Constraints.MaxHeight" is tested as
    // "Constraints". A name without a dot is kept whole, because find then gives npos and substr
    // runs to the end.
    for (const Value& V : Shared)
      if (GetPropInfo(Control, String(V.Name).substr(0, String(V.Name).find('.'))) != nullptr) Set.push_back(V);
    // The control's own settings come last and are written last, so they win if they touch
    // something that a flipped or shared setting also changes.
    Set.insert(Set.end(), C.Own.begin(), C.Own.end());
    for (const Value& V : Set) {
      // A wrong name or a value that cannot be converted fails here with the control and setting
      // named, and the remaining settings are still tried.
      EXPECT_NO_THROW(SetPropValue(Control, V.Name, V.Set)) << C.Name << "." << V.Name;
      // Guards the worth of the test: a setting equal to the default would read back right even if
      // the stream had lost it. Both sides are turned into text, so values of different variant
      // types can be compared.
      EXPECT_NE(VarToStr(GetPropValue(Control, V.Name)), VarToStr(GetPropValue(Fresh, V.Name)))
          << C.Name << "." << V.Name << " is no value of its own";
    }
    // The selection is made after the other settings and directly on the group. Index 1 is the
    // second of the three items. It is added to Set so that it is compared after reading like the
    // rest.
    if (auto* Group = dynamic_cast<TcxRadioGroup*>(Control)) {
      Group->SetItemIndex(1);
      Set.push_back({"ItemIndex", 1});
    }
    // Keeps what was written to this control, since Set ends with this pass of the loop.
    Written.push_back(Set);
  }
  // Form must stay alive beyond this call, because the comparison below reads the expected values
  // from it.
  auto Copy = ReadBackForm(Form.get());
  for (size_t I = 0; I < std::size(Cases); ++I) {
    TComponent* Original = Form->FindComponent(Cases[I].Name);
    TComponent* Read = Copy->FindComponent(Cases[I].Name);
    // Ends the test if a control did not come back, since its properties are read next; the
    // controls after it are then not compared.
    ASSERT_NE(Read, nullptr) << Cases[I].Name;
    // The expected value is read from the original control and not taken from V.Set. A setter may
    // store a value in another form, and a later setting may have changed an earlier one; what
    // counts is that both controls agree in the end.
    for (const Value& V : Written[I])
      EXPECT_EQ(VarToStr(GetPropValue(Read, V.Name)), VarToStr(GetPropValue(Original, V.Name)))
          << Cases[I].Name << "." << V.Name;
  }
}

}  // namespace
