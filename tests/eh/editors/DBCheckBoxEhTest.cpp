// The data-aware check box over a Boolean and a text column of an SQLite table.
#include <gtest/gtest.h>

#include <filesystem>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/ui/WinApi.h"
#include "tests/eh/editors/DBTableFixture.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class CheckBoxTest : public ::testing::Test, public TControlTest, public TDBTableFixture {
protected:
  TDBCheckBoxEh* Box = nullptr;
  TEdit* Other = nullptr;
  int Clicks = 0;

  void SetUp() override {
    OpenDatabase("ehcheck_");
    Conn.Execute("create table kehu (Id integer, VIP bit, ShiFou varchar(4))");
    Conn.Execute("insert into kehu values (1, 1, '是')");
    Conn.Execute("insert into kehu values (2, null, 'Y')");
    Conn.Execute("insert into kehu values (3, 0, '?')");
    OpenQuery("select * from kehu order by Id");
    Box = Add<TDBCheckBoxEh>(Form.get(), Bounds(20, 20, 120, 17));
    Box->SetCaption("贵宾");
    Box->SetDataSource(&Source);
    Box->SetDataField("VIP");
    Box->OnClick = [this](TObject*) { ++Clicks; };
    Other = Add<TEdit>(Form.get(), Bounds(20, 60, 100, 21));
    ShowForm();
  }
  void TearDown() override {
    Form.reset();
    CloseDatabase();
  }
  void ClickBox() {
    H.Click(Box->ClientToScreen({6, Box->Height() / 2}));
    H.RunUntilIdle();
  }
};

TEST_F(CheckBoxTest, BooleanFieldStatesFollowTheRows) {
  EXPECT_EQ(Box->State(), cbChecked);
  Query.Next();
  EXPECT_EQ(Box->State(), cbGrayed);  // Null
  Query.Next();
  EXPECT_EQ(Box->State(), cbUnchecked);
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_checkbox.png").string());
}

// A check box takes no composed text: focused, it closes the input method the edit before it
// left open.
TEST_F(CheckBoxTest, TheInputMethodIsClosedWhileTheBoxHasTheFocus) {
  EXPECT_EQ(Box->ImeMode(), imDisable);
  Other->SetImeMode(imOpen);
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(ImeOpenStatus(Other->Handle()));
  Box->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(ImeOpenStatus(Box->Handle()));
}

TEST_F(CheckBoxTest, ClicksCycleAndPostOnExit) {
  Query.Next();  // the Null row; a state change by the data also reports a click
  EXPECT_EQ(Clicks, 1);
  Clicks = 0;
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);  // grayed becomes checked even without AllowGrayed
  ClickBox();
  EXPECT_EQ(Box->State(), cbUnchecked);
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Query.State(), dsEdit);
  EXPECT_FALSE(Query.FieldByName("VIP")->IsNull());
  EXPECT_FALSE(Query.FieldByName("VIP")->AsBoolean());
  Box->SetAllowGrayed(true);
  ClickBox();
  EXPECT_EQ(Box->State(), cbGrayed);
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  ClickBox();
  EXPECT_EQ(Box->State(), cbUnchecked);
  EXPECT_EQ(Clicks, 5);
  // Space toggles too.
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_EQ(Box->State(), cbGrayed);
  Query.Post();
  EXPECT_TRUE(Query.FieldByName("VIP")->IsNull());
}

TEST_F(CheckBoxTest, TextFieldMatchesValueListsAndPostsTheFirstPart) {
  Box->SetDataField("ShiFou");
  EXPECT_EQ(Box->State(), cbGrayed);  // "是" is not "True"
  Box->SetValueChecked("是;Y");
  Box->SetValueUnchecked("否;N");
  EXPECT_EQ(Box->State(), cbChecked);  // re-evaluated at once
  Query.Next();
  EXPECT_EQ(Box->State(), cbChecked);  // the second part
  Query.Next();
  EXPECT_EQ(Box->State(), cbGrayed);  // matches neither list
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  Query.Post();
  EXPECT_EQ(Query.FieldByName("ShiFou")->AsString(), "是");
  Box->SetChecked(false);
  EXPECT_EQ(Query.FieldByName("ShiFou")->AsString(), "否");
}

// Space and Backspace typed on the box put the record into editing at once (the toggle by
// Space comes only with the key's release); a read-only box leaves the record alone.
TEST_F(CheckBoxTest, SpaceAndBackspaceStartEditingTheRecord) {
  Box->SetFocus();
  H.RunUntilIdle();
  struct TCase {
    char32_t Char;
    bool ReadOnly;
    TDataSetState Expected;
  };
  for (const TCase& c : {TCase{U' ', false, dsEdit}, TCase{8, false, dsEdit}, TCase{8, true, dsBrowse}}) {
    SCOPED_TRACE(static_cast<int>(c.Char));
    Query.Cancel();
    Box->SetReadOnly(c.ReadOnly);
    ASSERT_EQ(Query.State(), dsBrowse);
    Box->Perform(WM_CHAR, c.Char);
    H.RunUntilIdle();
    EXPECT_EQ(Query.State(), c.Expected);
    EXPECT_EQ(Box->State(), cbChecked);
  }
}

TEST_F(CheckBoxTest, ReadOnlyAndRefusedFocusDoNotToggle) {
  Box->SetReadOnly(true);
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  EXPECT_EQ(Query.State(), dsBrowse);
  Box->SetReadOnly(false);
  Other->SetFocus();
  H.RunUntilIdle();
  Box->OnEnter = [this](TObject*) { Other->SetFocus(); };
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  EXPECT_EQ(Clicks, 0);
}

TEST(UnboundCheckBox, PostsTrueFalseAndNullIntoItsOwnValue) {
  TControlTest t;
  auto* b = t.Add<TDBCheckBoxEh>(t.Form.get(), Bounds(10, 10, 100, 17));
  t.ShowForm();
  EXPECT_EQ(b->State(), cbUnchecked);
  EXPECT_TRUE(VariantsEqual(b->DataLink()->UnboundValue(), Variant(false)));
  b->SetAllowGrayed(true);
  b->SetState(cbGrayed);
  EXPECT_TRUE(b->DataLink()->UnboundValue().IsNull());
  b->SetChecked(true);
  EXPECT_TRUE(VariantsEqual(b->DataLink()->UnboundValue(), Variant(true)));
}

// Right to left the alignment is mirrored: the box stands on the other side. Checked and
// without a caption, so the only dark pixels are the box's.
// A painted copy (a replicated row) shows the record's state, not a change not yet posted.
TEST_F(CheckBoxTest, APaintedCopyShowsTheRecordsState) {
  ASSERT_EQ(Box->State(), cbChecked);
  Box->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  ASSERT_EQ(Box->State(), cbUnchecked);
  ASSERT_TRUE(Query.FieldByName("VIP")->AsBoolean());
  TRect s = ScreenBounds(Box);
  TRect box = PlaceCheckBoxRect(Rect(0, 0, Box->Width(), Box->Height()), taLeftJustify, tlCenter);
  TRect inside = Rect(s.Left + box.Left + 3, s.Top + box.Top + 3, s.Left + box.Right - 3, s.Top + box.Bottom - 3);
  EXPECT_FALSE(AnyDarkPixel(inside));  // the edit's own state: unchecked
  Box->ControlState().Include(csPaintCopy);
  Box->Invalidate();
  H.RunUntilIdle();
  EXPECT_TRUE(AnyDarkPixel(inside));  // the record's: checked
  Box->ControlState().Exclude(csPaintCopy);
  Box->Invalidate();
  H.RunUntilIdle();
  EXPECT_FALSE(AnyDarkPixel(inside));
}

// The caption is drawn with its accelerator: "&T" underlines the T and no ampersand shows,
// so the caption ends where the same caption without the ampersand ends.
TEST(UnboundCheckBox, TheCaptionShowsItsAcceleratorUnderlined) {
  TControlTest t;
  auto* marked = t.Add<TDBCheckBoxEh>(t.Form.get(), Bounds(10, 10, 120, 17));
  auto* plain = t.Add<TDBCheckBoxEh>(t.Form.get(), Bounds(10, 40, 120, 17));
  marked->SetCaption("&Tour");
  plain->SetCaption("Tour");
  auto* other = t.Add<TEdit>(t.Form.get(), Bounds(10, 70, 120, 21));
  t.ShowForm();
  other->SetFocus();  // no focus rectangle around either caption
  t.H.RunUntilIdle();
  auto ink = [&](TDBCheckBoxEh* b) {
    // The dark columns of the caption (right of the box) and the dark pixels in all.
    TRect s = TControlTest::ScreenBounds(b);
    int right = -1, count = 0;
    for (int x = s.Left + 20; x < s.Right; ++x)
      for (int y = s.Top; y < s.Bottom; ++y)
        if (t.AnyDarkPixel(Rect(x, y, x + 1, y + 1))) {
          right = x - s.Left;
          ++count;
        }
    return std::pair<int, int>{right, count};
  };
  auto [markedRight, markedInk] = ink(marked);
  auto [plainRight, plainInk] = ink(plain);
  ASSERT_GT(plainRight, 0);
  EXPECT_EQ(markedRight, plainRight);
  EXPECT_GT(markedInk, plainInk);  // the underline
}

// A focused check box shows the focus frame around its caption's place beside the box, also
// when the caption is empty: without it nothing would tell that the box has the focus.
TEST(UnboundCheckBox, TheFocusFrameShowsAlsoWithoutACaption) {
  for (const char* caption : {"贵宾", ""}) {
    SCOPED_TRACE(caption);
    TControlTest t;
    auto* b = t.Add<TDBCheckBoxEh>(t.Form.get(), Bounds(10, 10, 120, 17));
    b->SetCaption(caption);
    auto* other = t.Add<TEdit>(t.Form.get(), Bounds(10, 70, 120, 21));
    t.ShowForm();
    other->SetFocus();
    t.H.RunUntilIdle();
    // Just right of the box: where the frame around the caption's place begins.
    const TRect box = PlaceCheckBoxRect(Rect(0, 0, b->Width(), b->Height()), taLeftJustify, tlCenter);
    const TRect s = TControlTest::ScreenBounds(b);
    const TRect strip = Rect(s.Left + box.Right + 3, s.Top, s.Left + box.Right + 6, s.Bottom);
    auto pixels = [&] {
      std::vector<std::uint32_t> p;
      for (int y = strip.Top; y < strip.Bottom; ++y)
        for (int x = strip.Left; x < strip.Right; ++x) p.push_back(t.H.Pixel({x, y}));
      return p;
    };
    const auto unfocused = pixels();
    b->SetFocus();
    t.H.RunUntilIdle();
    ASSERT_TRUE(b->Focused());
    EXPECT_NE(pixels(), unfocused);
  }
}

TEST(UnboundCheckBox, ReadingOrderMirrorsTheSideOfTheBox) {
  struct TCase {
    TBiDiMode Mode;
    TAlignment Alignment;
    bool BoxAtRight;
  } cases[] = {
      {bdLeftToRight, taRightJustify, false},
      {bdLeftToRight, taLeftJustify, true},
      {bdRightToLeft, taRightJustify, true},
      {bdRightToLeft, taLeftJustify, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "BiDiMode " << c.Mode << ", alignment " << c.Alignment);
    TControlTest t;
    auto* b = t.Add<TDBCheckBoxEh>(t.Form.get(), Bounds(10, 10, 120, 17));
    b->SetBiDiMode(c.Mode);
    b->SetAlignment(c.Alignment);
    b->SetChecked(true);
    // The focus elsewhere: no focus frame at the caption's side.
    auto* other = t.Add<TEdit>(t.Form.get(), Bounds(10, 70, 120, 21));
    t.ShowForm();
    other->SetFocus();
    t.H.RunUntilIdle();
    TRect s = TControlTest::ScreenBounds(b);
    EXPECT_EQ(t.AnyDarkPixel(Rect(s.Left, s.Top, s.Left + 20, s.Bottom)), !c.BoxAtRight);
    EXPECT_EQ(t.AnyDarkPixel(Rect(s.Right - 20, s.Top, s.Right, s.Bottom)), c.BoxAtRight);
  }
}

}  // namespace

namespace {

// Esc takes back a toggle that was not yet posted: the field's state returns and nothing is
// written; with the field's state already shown Esc changes nothing.
TEST_F(CheckBoxTest, EscBringsTheFieldsStateBack) {
  ClickBox();
  ASSERT_EQ(Box->State(), cbUnchecked);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(Box->State(), cbChecked);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(Box->State(), cbChecked);
  Other->SetFocus();
  H.RunUntilIdle();
  if (Query.State() != dsBrowse) Query.Post();
  EXPECT_TRUE(Query.FieldByName("VIP")->AsBoolean());
}

}  // namespace
