// The published properties of controls and forms: their lists, reading and writing them
// by name, what a component stream stores of them, and a form read back from one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// Names come out in the order GetPropInfos yields them, unsorted. The tests below compare
// positions, so sorting here would make them meaningless.
std::vector<String> Names(TClass Class) {
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(Class)) names.push_back(info->Name);
  return names;
}

// Whether Expected appear in the list in that order (others may lie between).
bool InOrder(const std::vector<String>& List, const std::vector<String>& Expected) {
  // The search never goes back: each name is looked for from just past the previous match. With
  // the list {"Top", "Left"} and {"Left", "Top"} expected, Left is found at index 1, the search
  // goes on from the end and Top is not found, so the result is false. An empty Expected gives
  // true.
  auto at = List.begin();
  for (const String& name : Expected) {
    at = std::find(at, List.end(), name);
    if (at == List.end()) return false;
    // Stepping past the match keeps one entry from answering for two expected names, so a name
    // expected twice must be in the list twice.
    ++at;
  }
  return true;
}

TEST(PublishedControls, ListsStartWithTheControlsOwnAndKeepTheirOrder) {
  // The component's Name and Tag, then the control's own.
  const std::vector<String> control = {"Name",   "Tag",  "Left",     "Top",         "Width",
                                       "Height", "Cursor", "Hint", "HelpType", "HelpKeyword", "HelpContext"};
  struct TCase {
    TClass Class;
    // Only a selection of the class's names, checked with InOrder, so publishing another property
    // between them does not break the test.
    std::vector<String> Own;  // in declaration order, events after the properties
  };
  const TCase cases[] = {
      {TLabel::StaticClass(), {"Align", "Alignment", "AutoSize", "Caption", "Color", "FocusControl", "Font", "Layout",
                               "Visible", "WordWrap", "OnClick", "OnMouseUp"}},
      {TEdit::StaticClass(), {"Anchors", "AutoSelect", "BorderStyle", "CharCase", "Color", "MaxLength", "ReadOnly",
                              "TabOrder", "TabStop", "Text", "Visible", "OnChange", "OnKeyPress"}},
      {TMemo::StaticClass(), {"Align", "Alignment", "Lines", "ScrollBars", "WantReturns", "WordWrap", "OnChange"}},
      {TButton::StaticClass(),
       {"Cancel", "Caption", "Default", "ModalResult", "TabStop", "WordWrap", "OnClick", "OnKeyDown", "OnStartDock"}},
      {TCheckBox::StaticClass(), {"Alignment", "AllowGrayed", "Caption", "Checked", "State", "TabOrder"}},
      {TRadioButton::StaticClass(), {"Alignment", "Caption", "Checked", "Visible"}},
      {TListBox::StaticClass(), {"Align", "Columns", "Items", "MultiSelect", "Sorted", "Style", "TabWidth"}},
      {TComboBox::StaticClass(), {"Style", "DropDownCount", "Sorted", "Text", "OnChange", "OnDropDown", "Items"}},
      {TPanel::StaticClass(), {"Align", "Alignment", "BevelInner", "BevelOuter", "Caption", "Color", "OnResize"}},
      {TGroupBox::StaticClass(), {"Align", "Caption", "Font", "TabOrder", "Visible"}},
      {TScrollBox::StaticClass(), {"HorzScrollBar", "VertScrollBar", "Align", "AutoScroll", "BorderStyle"}},
      {TForm::StaticClass(), {"HorzScrollBar", "VertScrollBar", "AutoScroll", "BorderIcons", "BorderStyle", "Caption", "ClientHeight", "ClientWidth", "Color",
                              "FormStyle", "KeyPreview", "Menu", "Position", "Visible", "WindowState", "OnClose",
                              "OnShow"}},
  };
  for (const TCase& c : cases) {
    // Puts the class name into a failure message; the loop would otherwise not tell which case
    // failed.
    SCOPED_TRACE(c.Class->Name);
    std::vector<String> names = Names(c.Class);
    // Must be an ASSERT: the next line takes begin() + 11, which is undefined on a shorter list.
    ASSERT_GE(names.size(), control.size());
    // The 11 is the number of names in control. Adding a name there means changing this number
    // too, or the two vectors differ in length and every case fails.
    EXPECT_EQ(std::vector<String>(names.begin(), names.begin() + 11), control);
    EXPECT_TRUE(InOrder(names, c.Own));
  }
  // A button has no colour and no double click; the windowless and the plain windowed
  // bases publish only the control's own.
  EXPECT_EQ(GetPropInfo(TButton::StaticClass(), "Color"), nullptr);
  EXPECT_EQ(GetPropInfo(TButton::StaticClass(), "OnDblClick"), nullptr);
  // Compared whole, not with InOrder, so a single extra property published on one of these bases
  // fails here.
  EXPECT_EQ(Names(TWinControl::StaticClass()), control);
  EXPECT_EQ(Names(TGraphicControl::StaticClass()), control);
  EXPECT_EQ(Names(TCustomControl::StaticClass()), control);
}

TEST(PublishedControls, PropertiesAreReadAndWrittenByName) {
  THarness h;
  // Declared after the harness, so it is destroyed before it: locals go in reverse order.
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 400, 300));
  // The form is passed as owner to this and the following controls, which is why the raw pointers
  // are not deleted in the test.
  auto* label = new TLabel(form.get());
  auto* edit = new TEdit(form.get());
  auto* memo = new TMemo(form.get());
  auto* check = new TCheckBox(form.get());
  auto* list = new TListBox(form.get());
  auto* panel = new TPanel(form.get());
  auto* button = new TButton(form.get());
  // The element type has to be spelled out, as the pointers have different classes and a plain
  // braced list would not deduce a common one.
  for (TControl* c : std::initializer_list<TControl*>{label, edit, memo, check, list, panel, button})
    c->SetParent(form.get());
  struct TCase {
    TControl* Control;
    const char* Name;
    Variant Value;
    // Checks through the typed getter instead of GetPropValue, so a fault shared by reading and
    // writing by name cannot hide itself. The lambdas hold references to the locals above, which
    // outlive the table.
    std::function<bool()> Took;
  };
  // Enumerations are given by the name of the value, sets as a bracketed list of names, colours
  // and cursors as plain integers.
  const TCase cases[] = {
      {label, "Alignment", Variant("taCenter"), [&] { return label->Alignment() == taCenter; }},
      {label, "Layout", Variant("tlBottom"), [&] { return label->Layout() == tlBottom; }},
      {edit, "MaxLength", Variant(12), [&] { return edit->MaxLength() == 12; }},
      {edit, "Text", Variant("abc"), [&] { return edit->Text() == "abc"; }},
      {edit, "CharCase", Variant("ecUpperCase"), [&] { return edit->CharCase() == ecUpperCase; }},
      {edit, "Anchors", Variant("[akLeft,akRight]"), [&] { return edit->Anchors() == TAnchors{akLeft, akRight}; }},
      {edit, "Color", Variant(static_cast<int>(clYellow)), [&] { return edit->Color() == clYellow; }},
      {memo, "ScrollBars", Variant("ssVertical"), [&] { return memo->ScrollBars() == ssVertical; }},
      {check, "State", Variant("cbGrayed"), [&] { return check->State() == cbGrayed; }},
      {list, "Style", Variant("lbOwnerDrawFixed"), [&] { return list->Style() == lbOwnerDrawFixed; }},
      {panel, "BevelOuter", Variant("bvLowered"), [&] { return panel->BevelOuter() == bvLowered; }},
      {panel, "Align", Variant("alBottom"), [&] { return panel->Align() == alBottom; }},
      {button, "ModalResult", Variant(2), [&] { return button->ModalResult() == 2; }},
      {button, "Cursor", Variant(static_cast<int>(crHandPoint)), [&] { return button->Cursor() == crHandPoint; }},
      {button, "HelpContext", Variant(77), [&] { return button->HelpContext() == 77; }},
      {form.get(), "BorderStyle", Variant("bsDialog"), [&] { return form->BorderStyle() == bsDialog; }},
      {form.get(), "Position", Variant("poScreenCenter"), [&] { return form->Position() == poScreenCenter; }},
      {form.get(), "BorderIcons", Variant("[biSystemMenu]"), [&] { return form->BorderIcons() == TBorderIcons{biSystemMenu}; }},
  };
  // The cases run in order on the same controls and nothing is reset between them, so a new case
  // must not rely on a default that an earlier one has changed.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetPropValue(c.Control, c.Name, c.Value);
    EXPECT_TRUE(c.Took());
  }
  // Reading gives the same text form that writing accepts: the value's name for an enumeration, a
  // bracketed list without spaces for a set.
  EXPECT_EQ(GetPropValue(label, "Alignment").AsString(), "taCenter");
  EXPECT_EQ(GetPropValue(edit, "Anchors").AsString(), "[akLeft,akRight]");
  EXPECT_EQ(GetPropValue(form.get(), "BorderStyle").AsString(), "bsDialog");
  // A dotted name goes through the object property to one of its own: Font is fetched from the
  // panel, then Name is set on that font.
  SetPropValue(panel, "Font.Name", Variant("Courier New"));
  EXPECT_EQ(panel->Font()->Name(), "Courier New");
  // Two different failures with the same exception: here the property exists but the value name is
  // unknown, in the next line the edit has no such property at all.
  EXPECT_THROW(SetPropValue(check, "State", Variant("cbSometimes")), EPropertyError);
  EXPECT_THROW(SetPropValue(edit, "Checked", Variant(true)), EPropertyError);
}

TEST(PublishedControls, HelpKeywordAndContextChooseTheHelpType) {
  TButton b;
  EXPECT_EQ(b.HelpType(), htContext);
  // Setting a keyword switches the type to htKeyword, and setting a context switches it back. The
  // last setter called decides, but the other value stays: the keyword is still "booking" after
  // the context is set.
  b.SetHelpKeyword("booking");
  EXPECT_EQ(b.HelpType(), htKeyword);
  b.SetHelpContext(120);
  EXPECT_EQ(b.HelpType(), htContext);
  EXPECT_EQ(b.HelpKeyword(), "booking");
  // Read from a stream, the stored type holds whatever order the values come in.
  b.SetHelpType(htKeyword);
  TMemoryStream s;
  s.WriteComponent(&b);
  TButton c;
  // Writing leaves the position behind the component, so the stream has to be rewound before
  // reading.
  s.SetPosition(0);
  s.ReadComponent(&c);
  // HelpContext comes after HelpType and HelpKeyword in the published list. If reading 120 acted
  // like a plain SetHelpContext call, it would turn the type back to htContext and this would
  // fail.
  EXPECT_EQ(c.HelpType(), htKeyword);
  EXPECT_EQ(c.HelpKeyword(), "booking");
  EXPECT_EQ(c.HelpContext(), 120);
}

// The published properties a stream stores for one component, in list order.
std::vector<String> StoredNames(TComponent* Component) {
  // The component is written once and each name is looked up in the same bytes. Only names from
  // the published list are tried, so dotted ones such as Font.Name have to be checked with Stores
  // directly.
  String bytes = StreamBytes(Component);
  std::vector<String> found;
  for (PPropInfo info : GetPropInfos(Component->ClassType()))
    if (Stores(bytes, info->Name)) found.push_back(info->Name);
  return found;
}

TEST(PublishedControls, DefaultsAndFollowedValuesAreNotStored) {
  TEdit edit;
  // An edit's I-beam cursor is not the control's default; its own window colour is.
  EXPECT_EQ(StoredNames(&edit), (std::vector<String>{"Left", "Top", "Width", "Height", "Cursor"}));
  edit.SetParentColor(true);
  edit.SetCursor(crDefault);
  // ParentColor now differs from its default and is stored, while Cursor, set back to crDefault,
  // drops out.
  EXPECT_EQ(StoredNames(&edit), (std::vector<String>{"Left", "Top", "Width", "Height", "ParentColor"}));
  edit.SetParentColor(false);
  edit.SetColor(clInfoBk);
  edit.SetText("x");
  edit.SetTabStop(false);
  // The change is made on the font object, not on the edit, and must still end the following of
  // the parent's font: ParentFont is expected in the stream below.
  edit.Font()->SetName("Courier New");
  String bytes = StreamBytes(&edit);
  // The name is appended to the message, as the loop would not show which property is missing.
  for (const char* n : {"Color", "Text", "TabStop", "ParentFont", "Font.Name"}) EXPECT_TRUE(Stores(bytes, n)) << n;
  // It was set back to false, the value a fresh edit has, so there is nothing to store.
  EXPECT_FALSE(Stores(bytes, "ParentColor"));
  // A form keeps its client size, never its outer size, and always its colour and font.
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200), bsSizeable);
  std::vector<String> names = StoredNames(form.get());
  EXPECT_TRUE(InOrder(names, {"Left", "Top", "ClientHeight", "ClientWidth", "Color"}));
  // Whole names are compared here, so the stored ClientWidth does not count as Width.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Width"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Height"), 0);
  EXPECT_TRUE(Stores(StreamBytes(form.get()), "Font.Name"));
  // One that scrolls keeps its outer size instead, with its scroll settings.
  form->SetAutoScroll(true);
  // The list is a snapshot of the earlier stream and has to be taken again after each change to
  // the form.
  names = StoredNames(form.get());
  EXPECT_TRUE(InOrder(names, {"Left", "Top", "Width", "Height", "AutoScroll"}));
  EXPECT_EQ(std::count(names.begin(), names.end(), "ClientWidth"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ClientHeight"), 0);
  form->SetAutoScroll(false);
  // AutoScroll is off again, so the range alone must be enough to make the form store its outer
  // size.
  form->VertScrollBar()->SetRange(900);
  String bytes2 = StreamBytes(form.get());
  EXPECT_TRUE(Stores(bytes2, "Height"));
  EXPECT_TRUE(Stores(bytes2, "VertScrollBar.Range"));
  EXPECT_FALSE(Stores(bytes2, "ClientHeight"));
}

TEST(PublishedControls, ClientSizeMovesTheOuterSizeByTheFrame) {
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(10, 10, 310, 210), bsSizeable);
  form->SetCaption("Frame");
  // The frame is measured below as outer size minus client size, so the window is created first.
  form->HandleNeeded();
  const int frameX = form->Width() - form->ClientWidth();
  const int frameY = form->Height() - form->ClientHeight();
  // With a frame of zero the sums below would hold even if the client size were simply taken as
  // the outer size.
  ASSERT_GT(frameX, 0);
  ASSERT_GT(frameY, frameX);  // the caption
  form->SetClientWidth(400);
  EXPECT_EQ(form->ClientWidth(), 400);
  // The setter adds the frame to the size asked for: with a frame of 8 pixels, 400 would give a
  // width of 408. The height stays at 210 - 10 = 200.
  EXPECT_EQ(form->Width(), 400 + frameX);
  EXPECT_EQ(form->Height(), 200);
  SetPropValue(form.get(), "ClientHeight", Variant(250));
  EXPECT_EQ(form->ClientHeight(), 250);
  EXPECT_EQ(form->Height(), 250 + frameY);
  EXPECT_EQ(form->ClientWidth(), 400);
  // A form without a window yet gets one to know its frame; one smaller than its frame
  // still ends with the client size asked for.
  std::unique_ptr<TForm> fresh = MakeTestForm(Rect(0, 0, 10, 10), bsDialog);
  fresh->SetCaption("Fresh");
  fresh->SetClientWidth(200);
  EXPECT_TRUE(fresh->HandleAllocated());
  EXPECT_EQ(fresh->ClientWidth(), 200);
  EXPECT_GT(fresh->Width(), 200);
  // Only the width was asked for, so the outer height is still the 10 it was created with, less
  // than a captioned frame needs.
  EXPECT_EQ(fresh->Height(), 10);
  fresh->SetClientHeight(100);
  EXPECT_EQ(fresh->ClientHeight(), 100);
  EXPECT_EQ(fresh->ClientWidth(), 200);
  // A control with a sunken frame on a form; a panel on nothing has no frame to count.
  auto* box = new TScrollBox(form.get());
  box->SetParent(form.get());
  box->SetClientWidth(120);
  EXPECT_EQ(box->ClientWidth(), 120);
  // One sunken edge on the left and one on the right: with an edge of 2 pixels the box would be
  // 124 wide.
  EXPECT_EQ(box->Width(), 120 + 2 * GetSystemMetrics(SM_CXEDGE));
  TPanel loose;
  loose.SetClientHeight(33);
  EXPECT_EQ(loose.Height(), 33);
}

TEST(PublishedControls, AFormWithChildrenRoundTripsThroughTheComponentStream) {
  THarness h;
  TMemoryStream stream;
  {
    // The inner block destroys this form and its controls before anything is read, so what is
    // checked later can only come from the stream.
    std::unique_ptr<TForm> form = MakeTestForm(Rect(40, 30, 300, 200), bsDialog);
    form->SetName("BookingForm");
    form->SetCaption("预订");
    form->SetClientWidth(320);
    form->SetClientHeight(180);
    EXPECT_EQ(form->ClientHeight(), 180);
    auto* panel = new TPanel(form.get());
    panel->SetName("Panel1");
    panel->SetParent(form.get());
    panel->SetAlign(alBottom);
    panel->SetHeight(40);
    panel->SetBevelOuter(bvLowered);
    auto* ok = new TButton(form.get());
    ok->SetName("OkButton");
    // The parent is the panel but the owner is the form. The stream has to bring back both: the
    // button is found through the form and must sit on the panel.
    ok->SetParent(panel);
    ok->SetBounds(8, 8, 75, 25);
    ok->SetCaption("确定");
    ok->SetModalResult(1);
    ok->SetDefault(true);
    ok->SetHelpKeyword("ok");
    auto* edit = new TEdit(form.get());
    edit->SetName("NameEdit");
    edit->SetParent(form.get());
    edit->SetBounds(8, 8, 150, 21);
    edit->SetText("张三");
    edit->SetMaxLength(20);
    edit->SetHint("The traveller's name");
    auto* memo = new TMemo(form.get());
    memo->SetName("NoteMemo");
    memo->SetParent(form.get());
    memo->SetBounds(8, 40, 150, 60);
    memo->Lines()->SetText("line one\nline two\n");
    memo->Font()->SetStyle(TFontStyles{fsBold});
    auto* list = new TListBox(form.get());
    list->SetName("CityList");
    list->SetParent(form.get());
    list->SetBounds(170, 8, 100, 90);
    list->Items()->SetCommaText("北京,上海,广州");
    auto* check = new TCheckBox(form.get());
    check->SetName("PaidCheck");
    check->SetParent(form.get());
    check->SetBounds(170, 104, 100, 17);
    check->SetCaption("Paid");
    check->SetChecked(true);
    // Checked again after the children are added, as the size is about to be written and aligning
    // the panel must not have changed it.
    EXPECT_EQ(form->ClientHeight(), 180);
    // A component without a parent is stored after the controls.
    auto* timer = new TTimer(form.get());
    timer->SetName("Clock");
    stream.WriteComponent(form.get());
  }
  stream.SetPosition(0);
  // Starts with a position and size unlike those written, so a value that was not read shows up as
  // a difference.
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 10, 10));
  stream.ReadComponent(form.get());
  EXPECT_EQ(form->Name(), "BookingForm");
  EXPECT_EQ(form->Caption(), "预订");
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  EXPECT_EQ(form->Left(), 40);
  EXPECT_EQ(form->Top(), 30);
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 180);

  // Found by name through the owner. The cast gives null both for a missing component and for one
  // of another class, so the ASSERT below covers the two and guards the calls after it.
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Panel1"));
  auto* ok = dynamic_cast<TButton*>(form->FindComponent("OkButton"));
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("NameEdit"));
  auto* memo = dynamic_cast<TMemo*>(form->FindComponent("NoteMemo"));
  auto* list = dynamic_cast<TListBox*>(form->FindComponent("CityList"));
  auto* check = dynamic_cast<TCheckBox*>(form->FindComponent("PaidCheck"));
  ASSERT_TRUE(panel && ok && edit && memo && list && check);
  EXPECT_EQ(panel->Parent(), form.get());
  EXPECT_EQ(panel->Align(), alBottom);
  EXPECT_EQ(panel->Height(), 40);
  // Never set on the panel: it comes from alBottom, which stretches the panel over the client
  // width of 320.
  EXPECT_EQ(panel->Width(), 320);
  EXPECT_EQ(panel->BevelOuter(), bvLowered);
  EXPECT_EQ(ok->Parent(), panel);
  // SetBounds takes a width and a height, the rectangle holds right and bottom: 8 + 75 = 83 and 8
  // + 25 = 33.
  EXPECT_EQ(ok->BoundsRect(), Rect(8, 8, 83, 33));
  EXPECT_EQ(ok->Caption(), "确定");
  EXPECT_EQ(ok->ModalResult(), 1);
  EXPECT_TRUE(ok->Default());
  // Follows from SetHelpKeyword, as the type itself was not set before writing.
  EXPECT_EQ(ok->HelpType(), htKeyword);
  EXPECT_EQ(ok->HelpKeyword(), "ok");
  EXPECT_EQ(edit->Parent(), form.get());
  EXPECT_EQ(edit->Text(), "张三");
  EXPECT_EQ(edit->MaxLength(), 20);
  EXPECT_EQ(edit->Hint(), "The traveller's name");
  // The text ended with a line break, which closes the second line and does not start a third.
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "line two");
  EXPECT_EQ(memo->Font()->Style(), TFontStyles{fsBold});
  // Making the font bold detached the memo from the form's font, and that must survive reading;
  // the untouched edit still follows its parent.
  EXPECT_FALSE(memo->ParentFont());
  EXPECT_TRUE(edit->ParentFont());
  EXPECT_EQ(list->Items()->CommaText(), "北京,上海,广州");
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(check->Caption(), "Paid");
  EXPECT_NE(dynamic_cast<TTimer*>(form->FindComponent("Clock")), nullptr);
  // The tab order comes back as it was written.
  EXPECT_LT(edit->TabOrder(), memo->TabOrder());
  EXPECT_LT(memo->TabOrder(), list->TabOrder());
}

}  // namespace
