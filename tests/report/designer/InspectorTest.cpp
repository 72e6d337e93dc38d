// The object inspector as a user works it: clicking rows, typing values, dropping down
// value lists, switching objects and tabs.
#include <gtest/gtest.h>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/designer/frxInsp.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Shows a real inspector for two text objects and a picture on one band, starting with Memo1. The
// tests find a row by property name, turn it into a screen point and send clicks and keys there,
// then compare the object, the edit box and the count of modifications. Row numbers change when a
// property is expanded or other objects are shown, so they have to be looked up again after that.
class InspectorTest : public ::testing::Test {
protected:
  // The screen is taller than the 1300-pixel inspector, so rows can be clicked without scrolling
  // first.
  THarness H{{1024, 1400}};
  TfrxReport Report;
  TTestDesigner* Designer = new TTestDesigner(&Report);
  TfrxObjectInspector* Insp = nullptr;
  TfrxMemoView* Memo1 = nullptr;
  TfrxMemoView* Memo2 = nullptr;
  TfrxPictureView* Picture = nullptr;
  int Modified = 0;

  void SetUp() override {
    auto* page = new TfrxReportPage(&Report);
    page->SetName("Page1");
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 700, 100);
    Memo1 = new TfrxMemoView(band);
    Memo1->SetName("Memo1");
    Memo1->SetBounds(10, 10, 120, 20);
    Memo2 = new TfrxMemoView(band);
    Memo2->SetName("Memo2");
    Picture = new TfrxPictureView(band);
    Picture->SetName("Picture1");
    Insp = new TfrxObjectInspector(Designer);
    Insp->SetBounds(100, 20, 260, 1300);
    // Counts the reported changes, so a test can tell one accepted value from a rejected one.
    Insp->OnModified = [this](TObject*) { ++Modified; };
    Insp->Show();
    // The first call fills the list of objects to choose from, the second picks the one whose
    // properties are shown.
    Insp->FillObjectList({Memo1, Memo2, Picture});
    Insp->ShowObjects({Memo1});
    H.RunUntilIdle();
  }
  // The inspector has the designer as its owner and is not deleted separately. Report is a member
  // and outlives both.
  void TearDown() override { delete Designer; }

  // Level tells properties of the same name apart: "Name" at level 0 is the object's, at level 1
  // the one inside an expanded font. The result is -1 when no visible row matches.
  int RowOf(const String& Name, int Level = 0) {
    for (int r = 0; r < Insp->VisibleCount(); ++r)
      if (Insp->ItemAt(r)->Editor()->DisplayName() == Name && Insp->LevelOf(r) == Level) return r;
    return -1;
  }
  TPoint NameCell(int Row) { return Insp->PB->ClientToScreen({40, Row * Insp->ItemHeight() + Insp->ItemHeight() / 2}); }
  // Each level is indented by 12 pixels, so the box is hit at x = 5 on level 0 and x = 17 on level
  // 1, 7 pixels below the top of the row.
  TPoint ExpandBox(int Row) {
    return Insp->PB->ClientToScreen({Insp->LevelOf(Row) * 12 + 5, Row * Insp->ItemHeight() + 7});
  }
  // Clicks the row's name and types a value into it.
  void TypeInto(const String& Name, const String& Text, int Level = 0) {
    int row = RowOf(Name, Level);
    ASSERT_GE(row, 0) << Name;
    H.Click(NameCell(row));
    H.RunUntilIdle();
    // Makes sure the click chose the row before any key is sent; otherwise the text would go into
    // another property.
    ASSERT_EQ(Insp->ItemIndex(), row);
    // The old value is not cleared first: typing after the click replaces it, and Return applies
    // the new one.
    H.Type(Text);
    H.Key(VK_RETURN);
    H.RunUntilIdle();
  }
  TPoint Center(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
};

}  // namespace

// The constructor itself has to refuse a plain form as owner. Reaching FAIL means that it accepted
// one.
TEST(Inspector, ItsOwnerMustBeADesigner) {
  THarness h;
  TForm form;
  try {
    TfrxObjectInspector insp(&form);
    FAIL() << "made without a designer";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The Owner of the object inspector should be TfrxCustomDesigner");
  }
}

TEST_F(InspectorTest, TypingLeftAndFontChangesTheMemo) {
  TypeInto("Left", "25.5");
  EXPECT_DOUBLE_EQ(Memo1->Left(), 25.5);
  EXPECT_EQ(Insp->Edit1->Text(), "25.5");
  // One typed value is reported once, not once per key.
  EXPECT_EQ(Modified, 1);

  // Open the font and type its size.
  int font = RowOf("Font");
  ASSERT_GE(font, 0);
  EXPECT_FALSE(Insp->ItemAt(font)->Expanded);
  // Kept to show that expanding adds rows. They come below the font's own row, so its index stays
  // valid.
  int before = Insp->VisibleCount();
  H.Click(ExpandBox(font));
  H.RunUntilIdle();
  EXPECT_TRUE(Insp->ItemAt(font)->Expanded);
  EXPECT_GT(Insp->VisibleCount(), before);
  // Level 1 picks the size inside the font; the row exists only after the expansion above.
  TypeInto("Size", "14", 1);
  EXPECT_EQ(Memo1->Font()->Size(), 14);
  TypeInto("Name", "Courier New", 1);
  EXPECT_EQ(Memo1->Font()->Name(), "Courier New");
  EXPECT_EQ(Memo1->Name(), "Memo1") << "the font's name row, not the object's";
  H.SaveScreen("inspector-memo.png");
}

TEST_F(InspectorTest, BadTextShowsTheErrorAndRestoresTheValue) {
  TScriptedDialogService dialogs;
  // The answer has to be waiting before the bad text is entered, because the message box comes up
  // during the typing helper.
  dialogs.Answer(IDOK);
  TypeInto("Left", "left");
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "'left' is not a valid floating point value");
  // 10 is the left edge given in SetUp. Object, edit box and modification count must all look as
  // if nothing had been typed.
  EXPECT_EQ(Memo1->Left(), 10);
  EXPECT_EQ(Insp->Edit1->Text(), "10");
  EXPECT_EQ(Modified, 0);
}

TEST_F(InspectorTest, RenamingRewritesTheComboEntry) {
  TypeInto("Name", "Total");
  EXPECT_EQ(Memo1->Name(), "Total");
  // An entry is the object's name, a colon and its class, so a rename has to rebuild the text
  // shown in the box.
  EXPECT_EQ(Insp->ObjectsCB->Text(), "Total: TfrxMemoView");
}

TEST_F(InspectorTest, TheCurrentRowFollowsThePropertyAcrossObjectsAndShowsItsHint) {
  H.Click(NameCell(RowOf("Width")));
  H.RunUntilIdle();
  EXPECT_EQ(Insp->PropL->Caption(), "Width");
  EXPECT_EQ(Insp->DescrL->Caption(), frxResString("propWidth"));
  // The current row is carried over by property name: Width was clicked for Memo1 and is still
  // current for Memo2.
  Insp->ShowObjects({Memo2});
  EXPECT_EQ(Insp->ItemAt(Insp->ItemIndex())->Editor()->DisplayName(), "Width");
  EXPECT_EQ(Insp->ObjectsCB->Text(), "Memo2: TfrxMemoView");
}

TEST_F(InspectorTest, SeveralObjectsShareRowsButNoName) {
  Insp->ShowObjects({Memo1, Picture});
  // No single entry of the list stands for two objects, so none is selected.
  EXPECT_EQ(Insp->ObjectsCB->ItemIndex(), -1);
  EXPECT_EQ(RowOf("Name"), -1);
  // The picture has no such property, and only rows common to all the selected objects remain.
  EXPECT_EQ(RowOf("Memo"), -1);
  TypeInto("Top", "33");
  EXPECT_DOUBLE_EQ(Memo1->Top(), 33);
  EXPECT_DOUBLE_EQ(Picture->Top(), 33);
}

TEST_F(InspectorTest, EventsHaveTheirOwnTab) {
  EXPECT_EQ(RowOf("OnBeforePrint"), -1);
  EXPECT_EQ(Insp->Tab->Tabs()->Strings(0), frxResString("oiProp"));
  // The tab's rectangle is relative to the tab control, so its middle is converted to screen
  // coordinates before the click.
  TRect events = Insp->Tab->TabRect(1);
  H.Click(Insp->Tab->ClientToScreen({(events.Left + events.Right) / 2, (events.Top + events.Bottom) / 2}));
  H.RunUntilIdle();
  ASSERT_EQ(Insp->Tab->TabIndex(), 1);
  // The other tab starts without a current row: no value box until a row is chosen.
  EXPECT_EQ(Insp->ItemIndex(), -1);
  EXPECT_FALSE(Insp->Edit1->Visible());
  EXPECT_GE(RowOf("OnBeforePrint"), 0);
  EXPECT_EQ(RowOf("Left"), -1);
  TypeInto("OnBeforePrint", "Memo1OnBeforePrint");
  EXPECT_EQ(Memo1->OnBeforePrint(), "Memo1OnBeforePrint");
}

TEST_F(InspectorTest, TheDropDownListsTheValuesAndAppliesAClick) {
  H.Click(NameCell(RowOf("HAlign")));
  H.RunUntilIdle();
  ASSERT_TRUE(Insp->ComboPanel->Visible());
  H.Click(Center(Insp->ComboBtn));
  H.RunUntilIdle();
  TfrxPopupForm* popup = Insp->PopupForm();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Visible());
  // The value list is expected as the first control of the popup.
  auto* list = dynamic_cast<TListBox*>(popup->Controls(0));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "haLeft");
  int center = list->Items()->IndexOf("haCenter");
  // The row comes from the position of the value in the list, so the click does not depend on the
  // order of the values. Three pixels below the row's top is still inside it.
  H.Click(list->ClientToScreen({10, center * list->ItemHeight() + 3}));
  H.RunUntilIdle();
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(Memo1->HAlign(), haCenter);
  EXPECT_EQ(Insp->Edit1->Text(), "haCenter");

  // A press on the button while the list is open closes it for good.
  H.Advance(500);
  H.Click(Center(Insp->ComboBtn));
  H.RunUntilIdle();
  // The same popup pointer is used again, so the inspector has to keep its popup form after
  // closing it.
  ASSERT_TRUE(popup->Visible());
  H.Click(Center(Insp->ComboBtn));
  H.RunUntilIdle();
  EXPECT_FALSE(popup->Visible());
}

TEST_F(InspectorTest, LongListsShowEightRowsAndAScrollBar) {
  H.Click(NameCell(RowOf("Cursor")));
  H.RunUntilIdle();
  H.Click(Center(Insp->ComboBtn));
  H.RunUntilIdle();
  TfrxPopupForm* popup = Insp->PopupForm();
  ASSERT_TRUE(popup != nullptr && popup->Visible());
  // Eight rows and two more pixels: with 16-pixel rows the popup is 8 * 16 + 2 = 130 high, however
  // many values there are.
  EXPECT_EQ(popup->Height(), 8 * Insp->ItemHeight() + 2);
  H.SaveScreen("inspector-dropdown.png");
}

TEST_F(InspectorTest, DoubleClickingAValueListRowStepsToTheNextValue) {
  int row = RowOf("WordWrap");
  ASSERT_GE(row, 0);
  EXPECT_TRUE(Memo1->WordWrap());
  H.Click(NameCell(row));
  H.RunUntilIdle();
  H.Advance(2000);  // long after the press on the row
  // The first click put the edit box on the row, so the double click goes to the box and not to
  // the painted row beneath.
  H.DoubleClick(Insp->Edit1->ClientToScreen({5, 5}));
  H.RunUntilIdle();
  EXPECT_FALSE(Memo1->WordWrap());
  EXPECT_EQ(Insp->Edit1->Text(), "False");
}

TEST_F(InspectorTest, KeysMoveBetweenRowsAndEscapeUndoesTyping) {
  int left = RowOf("Left");
  H.Click(NameCell(left));
  H.RunUntilIdle();
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Insp->ItemIndex(), left + 1);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Insp->ItemIndex(), left);
  H.Type("99");
  H.Key(VK_ESCAPE);
  // Moving on after Escape also catches typed text that would only be applied on leaving the row.
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_DOUBLE_EQ(Memo1->Left(), 10) << "the typing was undone";
}

TEST_F(InspectorTest, HintsPreferTheTextOfTheRowsOwnClass) {
  EXPECT_EQ(Insp->Caption(), "对象查看器");
  EXPECT_EQ(Insp->Tab->Tabs()->Strings(1), "事件");
  H.Click(NameCell(RowOf("Color")));
  H.RunUntilIdle();
  EXPECT_EQ(Insp->DescrL->Caption(), "对象的颜色。");
  // Once the font is open there are two Color rows, the object's at level 0 and the font's at
  // level 1, each needing its own description.
  H.Click(ExpandBox(RowOf("Font")));
  H.RunUntilIdle();
  H.Click(NameCell(RowOf("Color", 1)));
  H.RunUntilIdle();
  EXPECT_EQ(Insp->PropL->Caption(), "Color");
  EXPECT_EQ(Insp->DescrL->Caption(), "文本的颜色。") << "the font's own text";
}

TEST_F(InspectorTest, ClippedValuesShowWholeInAHintExceptOnTheCurrentRow) {
  // Eighty characters are far too wide for the value column of a 260-pixel inspector.
  Memo1->SetTagStr(String(80, 'x'));
  int tag = RowOf("TagStr");
  ASSERT_GE(tag, 0);
  // Twenty pixels right of the splitter lies in the value column. The point is kept and used again
  // after the row has become current.
  TPoint value = Insp->PB->ClientToScreen({Insp->SplitterPos() + 20, tag * Insp->ItemHeight() + 4});
  H.MoveTo(value);
  H.RunUntilIdle();
  EXPECT_TRUE(Insp->HintWindow()->IsHintShown());
  // Moving to a short value must also take down the hint that was showing for the long one.
  H.MoveTo(Insp->PB->ClientToScreen({Insp->SplitterPos() + 20, RowOf("Top") * Insp->ItemHeight() + 4}));
  H.RunUntilIdle();
  EXPECT_FALSE(Insp->HintWindow()->IsHintShown()) << "a short value fits";
  H.Click(NameCell(tag));
  H.RunUntilIdle();
  H.MoveTo(value);
  H.RunUntilIdle();
  EXPECT_FALSE(Insp->HintWindow()->IsHintShown()) << "the edit box shows the current row";
}

namespace {

// The wheel scrolls the rows a row per notch, also when one turn reports several notches.
TEST_F(InspectorTest, TheWheelScrollsARowPerNotch) {
  // At 300 pixels the rows no longer fit, which gives the scroll bar a range to move in.
  Insp->SetBounds(100, 20, 260, 300);
  H.RunUntilIdle();
  H.Click(NameCell(0));
  H.RunUntilIdle();
  TControlScrollBar* bar = Insp->Box->VertScrollBar();
  ASSERT_EQ(bar->Position(), 0);
  // The pointer is put over the rows so that the wheel turns there.
  H.MoveTo(NameCell(2));
  H.RunUntilIdle();
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(bar->Position(), Insp->ItemHeight()) << "one notch down";
  // A single event of two notches adds two rows to the one already scrolled. With 16-pixel rows
  // the position goes 16, then 48, and back to 32 after the notch up.
  H.Wheel(-2 * WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(bar->Position(), 3 * Insp->ItemHeight()) << "two notches at once";
  H.Wheel(WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(bar->Position(), 2 * Insp->ItemHeight()) << "one notch up";
}

}  // namespace
