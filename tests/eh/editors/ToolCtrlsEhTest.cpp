// In-edit buttons and their drawing, drop-down placement, the shared small routines, the
// most-recently-used list and the special row's cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/editors/PopupListboxEh.h"
#include "platform/rtl/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

TEST(EditButton, DefaultsClampsAndChangeReports) {
  TEditButtonsEh buttons(nullptr, TVisibleEditButtonEh::StaticClass());
  int updates = 0;
  buttons.OnUpdateNotify = [&](TCollectionItem*) { ++updates; };
  TEditButtonEh* b = buttons.AddButton();
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->ShortCut(), kAltDownShortCutEh);
  EXPECT_EQ(b->Style(), ebsDropDownEh);
  EXPECT_EQ(b->Width(), 0);
  int before = updates;
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 1);
  EXPECT_EQ(updates, before);  // unchanged: no report
  b->SetNumGlyphs(7);
  EXPECT_EQ(b->NumGlyphs(), 4);
  b->SetStyle(ebsEllipsisEh);
  b->SetStyle(ebsEllipsisEh);
  EXPECT_EQ(updates, before + 2);

  TEditButtonEh plain(static_cast<TWinControl*>(nullptr));
  EXPECT_FALSE(plain.Visible());
  EXPECT_EQ(plain.ShortCut(), 0);
  int notified = 0;
  plain.OnChangeNotify = [&](TObject*) { ++notified; };
  plain.Assign(b);
  EXPECT_EQ(plain.Style(), ebsEllipsisEh);
  EXPECT_EQ(plain.NumGlyphs(), 4);
  EXPECT_TRUE(plain.Visible());
  EXPECT_EQ(notified, 1);
}

TEST(EditButton, StandardHeightRoundsHalvesToEven) {
  EXPECT_EQ(StandardEditButtonHeight(13, true), 20);
  EXPECT_EQ(StandardEditButtonHeight(11, true), 16);
  EXPECT_EQ(StandardEditButtonHeight(13, false), 13);
  int w = FlatButtonWidth();
  EXPECT_EQ(w % 2, 1);
  EXPECT_LE(w, GetSystemMetrics(SM_CXVSCROLL));
}

TEST(EditButton, VariantsEqualNeverRaises) {
  Variant a = VarArrayCreate({0, 1}, varVariant), b = VarArrayCreate({0, 1}, varVariant), c = VarArrayCreate({1, 2}, varVariant);
  a.PutElement(0, Variant(1));
  a.PutElement(1, Variant("x"));
  b.PutElement(0, Variant(1));
  b.PutElement(1, Variant("x"));
  struct TCase {
    Variant A, B;
    bool Equal;
  };
  const TCase cases[] = {
      {Unassigned(), Null(), false}, {Unassigned(), Unassigned(), true}, {Null(), Null(), true},
      {a, b, true},                  {a, c, false},                     {a, Variant(1), false},
      {Variant(1), Variant(1.0), true}, {Variant("abc"), Variant(3), false}, {Variant(2), Unassigned(), false},
  };
  for (const auto& c2 : cases) EXPECT_EQ(VariantsEqual(c2.A, c2.B), c2.Equal);
}

TEST(EditButton, CheckBoxRectFollowsAlignmentAndLayout) {
  TSize box = CheckBoxSizeEh();
  TRect client{0, 0, 100, 40};
  EXPECT_EQ(PlaceCheckBoxRect(client, taLeftJustify, tlTop), Bounds(0, 0, box.cx, box.cy));
  EXPECT_EQ(PlaceCheckBoxRect(client, taRightJustify, tlBottom), Bounds(100 - box.cx, 40 - box.cy, box.cx, box.cy));
  EXPECT_EQ(PlaceCheckBoxRect(client, taCenter, tlCenter), Bounds(50 - box.cx / 2, 20 - box.cy / 2, box.cx, box.cy));
  EXPECT_EQ(PlaceCheckBoxRect(TRect{0, 0, 8, 6}, taCenter, tlCenter), Bounds(0, 0, 8, 6));
}

// A window that records the size-grip corner it is told.
class TGripRecorder : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  std::vector<WPARAM> Sides;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_EH_SIZEGRIPPOSITION) Sides.push_back(M.WParam);
    TCustomControl::Dispatch(M);
  }
};

TEST(DropDownPlacement, BelowAboveAndAgainstTheEdges) {
  THarness h;
  TRect work = GetMonitorWorkArea({0, 0});
  struct TCase {
    TRect Master;
    int Height, Width, Align;
    TPoint At;
    int NewHeight;
    std::vector<WPARAM> Sides;
  };
  const TCase cases[] = {
      // Room below: under the master, left-aligned.
      {Bounds(100, 100, 150, 21), 200, 180, 0, {100, 121}, 200, {3, 1}},
      // Near the bottom with more room above: above it (the edge case of a 300-pixel list).
      {Bounds(100, work.Bottom - 60, 150, 21), 300, 180, 0, {100, work.Bottom - 360}, 300, {2, 1}},
      // Aligned right: the right edges meet.
      {Bounds(300, 100, 150, 21), 100, 200, 1, {250, 121}, 100, {3, 0}},
      // Sticking out on the right: pulled back to the work area.
      {Bounds(work.Right - 50, 100, 40, 21), 100, 200, 0, {work.Right - 200, 121}, 100, {3, 0}},
      // Too high for either side: below when that side is bigger, shortened, centred.
      {Bounds(10, 300, 40, 21), 2000, 50, 2, {5, 321}, work.Bottom - 321, {3, 1}},
      // ... above when that side is bigger.
      {Bounds(10, work.Bottom - 200, 40, 21), 2000, 50, 0, {10, work.Top}, work.Bottom - 200 - work.Top, {2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Master.Top);
    TGripRecorder drop;
    drop.SetBounds(0, 0, c.Width, c.Height);
    TPoint p = PlaceDropDownRect(c.Master, &drop, c.Align);
    EXPECT_EQ(p, c.At);
    EXPECT_EQ(drop.Height(), c.NewHeight);
    EXPECT_EQ(drop.Sides, c.Sides);
  }
}

// A list that keeps whole rows takes a little less than the room it is given: shortened
// above the master it still ends right at the master's top, and shortened below it starts
// right at the master's bottom.
TEST(DropDownPlacement, AShortenedListOfWholeRowsTouchesTheMaster) {
  THarness h;
  TRect work = GetMonitorWorkArea({0, 0});
  const struct {
    TRect Master;
    bool Above;
  } cases[] = {{Bounds(10, work.Bottom - 205, 40, 21), true}, {Bounds(10, work.Top + 203, 40, 21), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Above);
    TPopupListboxEh list(nullptr);
    list.SetItemHeight(16);
    list.HandleNeeded();
    list.SetRowCount(500);
    TPoint p = PlaceDropDownRect(c.Master, &list, 0);
    if (c.Above) {
      EXPECT_EQ(p.Y + list.Height(), c.Master.Top);
      EXPECT_GE(p.Y, work.Top);
    } else {
      EXPECT_EQ(p.Y, c.Master.Bottom);
      EXPECT_LE(p.Y + list.Height(), work.Bottom);
    }
  }
}

TEST(ButtonFace, UpDownHalvesLeaveTheMiddleRowInTheParentColour) {
  TBitmap b(17, 19);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 17, 19});
  FlushButtonBitmapCache();
  DrawEditButtonFace(b.Canvas()->Handle(), TRect{0, 0, 17, 19}, clRed, cbUnchecked, true, true, false, 0, bfUpDownEh);
  auto red = [&](int y) {
    for (int x = 0; x < 17; ++x)
      if (b.Canvas()->Pixels(x, y) != clRed) return false;
    return true;
  };
  EXPECT_TRUE(red(9));
  EXPECT_FALSE(red(8));
  EXPECT_FALSE(red(10));
  // Both halves (same size, same state but the half) are now cached, drawn once each.
  EXPECT_EQ(ButtonBitmapCacheCount(), 2);
  DrawEditButtonFace(b.Canvas()->Handle(), TRect{0, 0, 17, 19}, clRed, cbUnchecked, true, true, false, 0, bfUpDownEh);
  EXPECT_EQ(ButtonBitmapCacheCount(), 2);
  DrawEditButtonFace(b.Canvas()->Handle(), TRect{0, 0, 17, 19}, clRed, cbUnchecked, true, true, false, 1, bfUpDownEh);
  EXPECT_EQ(ButtonBitmapCacheCount(), 3);
  FlushButtonBitmapCache();
  EXPECT_EQ(ButtonBitmapCacheCount(), 0);
  // Flat and not lit: framed in the parent colour, the halves apart by a wider gap.
  b.Canvas()->FillRect(TRect{0, 0, 17, 19});
  DrawEditButtonFace(b.Canvas()->Handle(), TRect{0, 0, 17, 19}, clRed, cbUnchecked, true, false, true, 0, bfUpDownEh);
  EXPECT_TRUE(red(0));
  EXPECT_TRUE(red(18));
  EXPECT_TRUE(red(8) && red(9) && red(10));
  EXPECT_FALSE(red(5));
  EXPECT_FALSE(red(14));
  EXPECT_EQ(b.Canvas()->Pixels(0, 5), clRed);
}

// The glyphs of a raised 16 x 16 face (inner area 2..13): three 2 x 2 dots 2 apart, centred;
// a minus bar 6 long and 2 thick, centred, crossed by an upright one for the plus. A
// pressed face shows its glyph one pixel right and down.
TEST(ButtonFace, EllipsisAndPlusMinusGlyphsAreCentredInTheFace) {
  const struct {
    int Face;
    bool Pressed;
    std::vector<const char*> Rows;  // rows 3 to 12, columns 3 to 12: '#' button text
  } cases[] = {
      {bfEllipsisEh, false, {"..........", "..........", "..........", "..........", "##..##..##",
                             "##..##..##", "..........", "..........", "..........", ".........."}},
      {bfEllipsisEh, true, {"..........", "..........", "..........", "..........", "..........",
                            ".##..##..#", ".##..##..#", "..........", "..........", ".........."}},
      {bfMinusEh, false, {"..........", "..........", "..........", "..........", "..######..",
                          "..######..", "..........", "..........", "..........", ".........."}},
      {bfPlusEh, false, {"..........", "..........", "....##....", "....##....", "..######..",
                         "..######..", "....##....", "....##....", "..........", ".........."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Face * 10 + c.Pressed);
    TBitmap b(16, 16);
    DrawButtonFace(b.Canvas()->Handle(), c.Face, TRect{0, 0, 16, 16}, false, c.Pressed, false, false, true);
    for (int y = 0; y < 10; ++y) {
      String row;
      for (int x = 0; x < 10; ++x)
        row += ColorToRGB(b.Canvas()->Pixels(x + 3, y + 3)) == ColorToRGB(clBtnText) ? '#' : '.';
      EXPECT_EQ(row, c.Rows[size_t(y)]) << "row " << y + 3;
    }
  }
}

class EditButtonsTest : public ::testing::Test, public TControlTest {
protected:
  TCustomDBEditEh* Edit = nullptr;
  std::vector<bool> Downs;  // TopButton of each OnButtonDown
  int Clicks = 0;

  void SetUp() override {
    Edit = Add<TCustomDBEditEh>(Form.get(), Bounds(20, 20, 200, 23));
    Edit->OnButtonDown = [this](TObject*, bool Top, bool&, bool&) { Downs.push_back(Top); };
    Edit->OnButtonClick = [this](TObject*, bool&) { ++Clicks; };
    ShowForm();
  }
  TPoint At(TControl* C, int Y) { return C->ClientToScreen({C->Width() / 2, Y}); }
};

TEST_F(EditButtonsTest, FlatEditPlacesButtonsAndSeparatorsFromTheTextOutward) {
  Edit->EditButton()->SetVisible(true);
  Edit->SetFlat(true);
  Edit->EditButtons()->AddButton()->SetStyle(ebsEllipsisEh);
  Edit->EditButtons()->AddButton()->SetStyle(ebsPlusEh);
  H.RunUntilIdle();
  ASSERT_EQ(Edit->ButtonControlCount(), 3);
  int x = Edit->TextEditRect().Right;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TEditButtonControlEh* c = Edit->ButtonControl(i);
    TShape* s = Edit->ButtonSeparator(i);
    EXPECT_EQ(c->Left(), x);
    EXPECT_EQ(c->Width(), FlatButtonWidth());
    EXPECT_EQ(s->Left(), c->Left() + c->Width());
    EXPECT_EQ(s->Width(), 1);
    x = s->Left() + 1;
  }
  EXPECT_EQ(x, Edit->Width() - 2);
  EXPECT_EQ(Edit->ButtonControl(1)->Style(), ebsEllipsisEh);
  EXPECT_EQ(Edit->ButtonControl(2)->Style(), ebsPlusEh);
  // Not flat: no separators, buttons as wide as a scroll bar.
  Edit->SetFlat(false);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ButtonSeparator(0)->Width(), 0);
  EXPECT_EQ(Edit->ButtonControl(0)->Width(), GetSystemMetrics(SM_CXVSCROLL));
  // Removing a button removes its control.
  Edit->EditButtons()->Delete(0);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ButtonControlCount(), 2);
  EXPECT_EQ(Edit->ButtonControl(1)->Style(), ebsPlusEh);
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_buttons.png").string());
}

// In the three-dimensional look the buttons stand inside the two-pixel sunken edge; without
// it the edit has a plain one-pixel frame and the buttons keep one pixel away from it. The
// text the edit paints itself sits in its text rectangle at the margins of the look.
TEST_F(EditButtonsTest, TheButtonsAndTheTextFollowTheThreeDimensionalLook) {
  Edit->EditButton()->SetVisible(true);
  H.RunUntilIdle();
  const int bw = GetSystemMetrics(SM_CXVSCROLL);
  struct TCase {
    bool Ctl3D;
    int Inset;      // of the buttons from the window's edges
    TRect Paint;    // the text rectangle, from the window's right and bottom edges for the last two
    TPoint Margins;
  } cases[] = {
      {true, 2, {2, 2, 2 + bw + 1, 2}, {2, 1}},
      {false, 1, {1, 1, bw + 2, 1}, {3, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ctl3D);
    Edit->SetCtl3D(c.Ctl3D);
    H.RunUntilIdle();
    const int w = Edit->Width(), h = Edit->Height();
    EXPECT_EQ(Edit->ButtonsRect(), (TRect{w - c.Inset - bw, c.Inset, w - c.Inset, h - c.Inset}));
    TEditButtonControlEh* b = Edit->ButtonControl(0);
    EXPECT_EQ(b->BoundsRect(), Edit->ButtonsRect());
    EXPECT_EQ(Edit->TextEditRect().Right, Edit->ButtonsRect().Left);
    EXPECT_EQ(Edit->PaintTextRect(), (TRect{c.Paint.Left, c.Paint.Top, w - c.Paint.Right, h - c.Paint.Bottom}));
    EXPECT_EQ(Edit->TextMargins(), c.Margins);
  }
}

// The flat look draws its own border in place of the sunken edge; without the
// three-dimensional look the plain frame stays.
TEST_F(EditButtonsTest, TheFlatBorderNeedsTheThreeDimensionalLook) {
  Edit->SetFlat(true);
  for (bool ctl3d : {true, false}) {
    SCOPED_TRACE(ctl3d);
    Edit->SetCtl3D(ctl3d);
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->BorderHot());
    const TPoint o = Edit->ClientToScreen({0, Edit->Height() / 2});
    // Hot (the edit has the focus): a sunken outer edge, then a frame in the button face;
    // the plain frame is the window frame's colour.
    EXPECT_EQ(H.Pixel(o), ctl3d ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(H.Pixel({o.X + 1, o.Y}), ctl3d ? GetSysColor(COLOR_BTNFACE) : ColorToRGB(Edit->Color()));
  }
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_plain_frame.png").string());
}

TEST_F(EditButtonsTest, UpDownHalvesRepeatWhileHeld) {
  Edit->EditButton()->SetVisible(true);
  Edit->EditButton()->SetStyle(ebsUpDownEh);
  H.RunUntilIdle();
  TEditButtonControlEh* c = Edit->ButtonControl(0);
  ASSERT_EQ(c->Height(), 19);
  // Row 9 and 10 belong to neither half: no press is reported.
  for (int row : {9, 10}) {
    H.Press(At(c, row));
    H.Release(At(c, row));
    H.RunUntilIdle();
  }
  EXPECT_TRUE(Downs.empty());
  H.Press(At(c, 4));
  H.RunUntilIdle();
  EXPECT_EQ(Downs, std::vector<bool>{true});
  EXPECT_EQ(c->PressedHalf(), 1);
  H.Advance(399);
  H.RunUntilIdle();
  EXPECT_EQ(Downs.size(), 1u);
  H.Advance(1);
  H.RunUntilIdle();
  EXPECT_EQ(Downs.size(), 2u);
  H.Advance(100);
  H.RunUntilIdle();
  H.Advance(100);
  H.RunUntilIdle();
  EXPECT_EQ(Downs.size(), 4u);
  H.Release(At(c, 4));
  H.RunUntilIdle();
  H.Advance(500);
  H.RunUntilIdle();
  EXPECT_EQ(Downs.size(), 4u);
  H.Press(At(c, 15));
  H.Release(At(c, 15));
  H.RunUntilIdle();
  EXPECT_EQ(Downs.back(), false);
  // Sliding into the other half lets the button up: no click.
  int clicks = Clicks;
  H.Press(At(c, 3));
  H.MoveTo(At(c, 16));
  H.Release(At(c, 16));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, clicks);
}

// A held button lets go when the edit loses the focus or is told to cancel its mouse
// modes: it comes up, stops repeating, and the release that follows clicks nothing.
TEST_F(EditButtonsTest, LosingTheFocusOrCancelModeLetsAHeldButtonGo) {
  Edit->EditButton()->SetVisible(true);
  Edit->EditButton()->SetStyle(ebsUpDownEh);
  auto* other = Add<TEdit>(Form.get(), Bounds(20, 60, 100, 21));
  H.RunUntilIdle();
  TEditButtonControlEh* c = Edit->ButtonControl(0);
  const std::function<void()> interruptions[] = {
      [&] { other->SetFocus(); },
      [&] { Edit->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(other)); },
  };
  for (std::size_t i = 0; i < std::size(interruptions); ++i) {
    SCOPED_TRACE(i);
    Downs.clear();
    int clicks = Clicks;
    H.Press(At(c, 4));
    H.RunUntilIdle();
    ASSERT_EQ(Downs.size(), 1u);
    interruptions[i]();
    H.RunUntilIdle();
    EXPECT_NE(GetCaptureControl(), c);
    EXPECT_EQ(c->PressedHalf(), 0);
    H.Advance(1000);
    H.RunUntilIdle();
    EXPECT_EQ(Downs.size(), 1u);  // no more repeats
    H.Release(At(c, 4));
    H.RunUntilIdle();
    EXPECT_EQ(Clicks, clicks);
  }
}

// A press whose focus change sends the focus elsewhere (OnEnter moves it on) does not leave
// the edit holding the mouse.
TEST_F(EditButtonsTest, APressThatDoesNotKeepTheFocusReleasesTheMouse) {
  auto* other = Add<TEdit>(Form.get(), Bounds(20, 60, 100, 21));
  other->SetFocus();
  H.RunUntilIdle();
  Edit->OnEnter = [&](TObject*) { other->SetFocus(); };
  H.Press(Edit->ClientToScreen({10, Edit->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_TRUE(other->Focused());
  EXPECT_NE(GetCapture(), Edit->Handle());
  EXPECT_NE(GetCaptureControl(), Edit);
  H.Release(Edit->ClientToScreen({10, Edit->Height() / 2}));
  H.RunUntilIdle();
}

TEST_F(EditButtonsTest, ShortCutPressesTheButton) {
  Edit->EditButton()->SetVisible(true);
  Edit->EditButton()->SetShortCut(ShortCut(VK_F4, {}));
  auto* extra = Edit->EditButtons()->AddButton();
  int extraClicks = 0;
  extra->OnClick = [&](TObject*, bool&) { ++extraClicks; };
  extra->SetShortCut(ShortCut('E', {ssCtrl}));
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  EXPECT_EQ(Downs, std::vector<bool>{false});
  EXPECT_EQ(Clicks, 1);
  H.Key('E', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(extraClicks, 1);
  EXPECT_EQ(Edit->ButtonForShortCut(ShortCut(VK_F4, {})), Edit->EditButton());
  EXPECT_EQ(Edit->ButtonForShortCut(ShortCut(VK_F5, {})), nullptr);
  // A hidden button still answers its short cut: the key presses it though it is not shown.
  Edit->EditButton()->SetVisible(false);
  extra->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ButtonForShortCut(ShortCut(VK_F4, {})), Edit->EditButton());
  EXPECT_EQ(Edit->ButtonForShortCut(ShortCut('E', {ssCtrl})), extra);
  H.Key(VK_F4);
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 2);
  H.Key('E', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(extraClicks, 2);
}

TEST(MRUList, AddsMovesTrimsAndSkipsBlanks) {
  TMRUListEh m;
  m.SetLimit(3);
  for (const char* s : {"a", "b", "c", "d"}) m.AddText(s);
  EXPECT_EQ(m.Items()->CommaText(), "b,c,d");
  m.AddText("b");
  EXPECT_EQ(m.Items()->CommaText(), "c,d,b");
  m.AddText("C");
  EXPECT_EQ(m.Items()->CommaText(), "d,b,c");
  m.SetCaseSensitive(true);
  m.AddText("D");
  EXPECT_EQ(m.Items()->CommaText(), "b,c,D");
  m.AddText("   ");
  m.AddText("");
  EXPECT_EQ(m.Items()->Count(), 3);
  m.SetLimit(1);
  EXPECT_EQ(m.Items()->CommaText(), "D");
}

TEST(MRUList, CollectsMatchesAndStopsForAWaitingKey) {
  THarness h;
  TMRUListEh m;
  m.SetLimit(1000);
  for (int i = 0; i < 250; ++i) m.AddText("k" + std::to_string(i));
  m.AddText("Kx");
  m.AddText("other");
  TStringList dest;
  EXPECT_TRUE(m.CollectMatches(&dest, "k2"));
  EXPECT_EQ(dest.Count(), 61);  // k2, k20..k29, k200..k249
  int filtered = 0;
  m.OnFilterItem = [&](TObject*, const String& Item, bool& Accept) {
    if (Item == "Kx") {
      Accept = false;
      ++filtered;
    }
  };
  EXPECT_TRUE(m.CollectMatches(&dest, "kx"));
  EXPECT_EQ(dest.Count(), 0);
  EXPECT_EQ(filtered, 1);
  // A matcher decides instead of the text; the filter event still has the last word.
  EXPECT_TRUE(m.CollectMatches(&dest, "", [](const String& Line) { return Utf8Length(Line) == 2; }));
  EXPECT_EQ(dest.Count(), 10);  // k0 .. k9; Kx filtered out
  EXPECT_EQ(filtered, 2);
  // A key waiting is looked for after the first line, the 101st, ...: collecting stops at
  // once with what it has.
  TForm f(nullptr);
  PostMessage(f.Handle(), WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(m.CollectMatches(&dest, "k"));
  EXPECT_EQ(dest.CommaText(), "k0");
  m.SetCancelIfKeyInQueue(false);
  EXPECT_TRUE(m.CollectMatches(&dest, "k"));
  EXPECT_EQ(dest.Count(), 250);  // Kx filtered out
}

TEST(SpecRow, CellsTextParsing) {
  struct TCase {
    const char* Text;
    std::vector<String> Cells;
  };
  const TCase cases[] = {
      {"a;b", {"a", "b"}},
      {"\"x;y\";\"say \"\"hi\"\"\"", {"x;y", "say \"hi\""}},
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a"}},
      {"\x01\x02 lead; 全部 ", {" lead", " 全部 "}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseSpecRowCells(c.Text), c.Cells);
  }
  TSpecRowEh row;
  int changes = 0;
  row.OnChanged = [&](TObject*) { ++changes; };
  row.SetCellsText("one;two");
  EXPECT_EQ(row.CellTextAt(1), "two");
  EXPECT_EQ(row.CellTextAt(2), "");
  EXPECT_EQ(row.CellTextAt(-1), "");
  row.BeginUpdate();
  row.SetVisible(true);
  row.SetValue(Variant(5));
  EXPECT_EQ(changes, 1);
  row.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(row.ShortCut(), 32814);
}

}  // namespace

namespace {

class PopupListTest : public ::testing::Test, public TControlTest {
protected:
  TPopupListboxEh* List = nullptr;
  void SetUp() override {
    List = new TPopupListboxEh(Form.get());
    List->SetItemHeight(16);
    List->HandleNeeded();
    List->SetWidth(150);
  }
};

TEST_F(PopupListTest, RowCountSnapsTheHeight) {
  int frame = List->Height() - List->ClientHeight();
  List->SetRowCount(0);
  EXPECT_EQ(List->RowCount(), 1);
  EXPECT_EQ(List->Height(), 16 + frame);
  List->SetRowCount(5);
  EXPECT_EQ(List->Height(), 5 * 16 + frame);
  List->SetBounds(0, 0, 150, 3 * 16 + 7 + frame);
  EXPECT_EQ(List->RowCount(), 3);
  EXPECT_EQ(List->Height(), 3 * 16 + frame);
  EXPECT_FALSE(List->CanFocus());
}

// In the three-dimensional look the list draws a raised frame two pixels wide on its
// border; without it the window is made again with a plain one-pixel line. Either frame
// counts in the height of a number of rows.
TEST_F(PopupListTest, TheFrameFollowsTheThreeDimensionalLook) {
  List->Items()->SetText("a\nb\nc\n");
  struct TCase {
    bool Ctl3D;
    int Frame;  // on each side
  } cases[] = {{true, 2}, {false, 1}, {true, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ctl3D);
    List->SetCtl3D(c.Ctl3D);
    List->SetRowCount(3);
    List->ShowAt({200, 200});
    H.RunUntilIdle();
    EXPECT_EQ(List->BorderWidth(), c.Ctl3D ? 2 : 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(List->Handle(), GWL_STYLE)) & WS_BORDER, c.Ctl3D ? 0u : DWORD(WS_BORDER));
    EXPECT_EQ(List->Height(), 3 * 16 + 2 * c.Frame);
    EXPECT_EQ(List->ClientHeight(), 3 * 16);
    EXPECT_EQ(List->ClientToScreen({0, 0}), (TPoint{200 + c.Frame, 200 + c.Frame}));
    const int y = 200 + List->Height() / 2, right = 200 + List->Width() - 1;
    if (c.Ctl3D) {
      // A raised outer edge and a raised inner edge one pixel inside it.
      EXPECT_EQ(H.Pixel({200, y}), GetSysColor(COLOR_3DLIGHT));
      EXPECT_EQ(H.Pixel({201, y}), GetSysColor(COLOR_BTNHIGHLIGHT));
      EXPECT_EQ(H.Pixel({right, y}), GetSysColor(COLOR_3DDKSHADOW));
      EXPECT_EQ(H.Pixel({right - 1, y}), GetSysColor(COLOR_BTNSHADOW));
    } else {
      EXPECT_EQ(H.Pixel({200, y}), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(H.Pixel({right, y}), GetSysColor(COLOR_WINDOWFRAME));
    }
    List->HidePopup();
  }
}

// The list is never smaller than a scroll bar is wide or high, however small it is made.
TEST_F(PopupListTest, TheSizeNeverGoesBelowAScrollBar) {
  List->SetItemHeight(5);
  const int frame = List->Height() - List->ClientHeight();
  ASSERT_LT(frame + 5, GetSystemMetrics(SM_CYHSCROLL));
  List->SetBounds(0, 0, 3, 5);
  EXPECT_EQ(List->RowCount(), 1);
  EXPECT_EQ(List->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(List->Height(), GetSystemMetrics(SM_CYHSCROLL));
  List->SetRowCount(1);
  EXPECT_EQ(List->Height(), GetSystemMetrics(SM_CYHSCROLL));
  List->SetRowCount(4);
  EXPECT_EQ(List->Height(), frame + 4 * 5);
}

// With images each item shows its image centred in a column of the image's width and 4,
// selected-looking for the selected item; the text follows the column, and the current
// item's focus rectangle leaves the column out. Reading from right to left, the column
// stands at the right.
TEST_F(PopupListTest, ImagesStandInAColumnOfTheirOwn) {
  TImageList images(Form.get());
  images.SetWidth(8);
  images.SetHeight(8);
  AddColourImages(&images, {clRed, clBlue});
  List->SetImageList(&images);
  List->Items()->SetText("x\nx\nx\n");
  std::vector<int> asked;
  List->OnGetImageIndex = [&](TObject*, int Index, int& Image) {
    asked.push_back(Image);
    Image = Index == 0 ? 1 : 0;  // the other colour on the first row
  };
  List->SetRowCount(3);
  List->SetItemIndex(1);
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl);
    asked.clear();
    List->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    List->ShowAt({200, 200});
    H.RunUntilIdle();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    const TPoint o = List->ClientToScreen({0, 0});
    const int w = List->ClientWidth(), column = 8 + 4;
    const int imageX = rtl ? o.X + w - column + 2 : o.X + 2;
    // Row 0 shows the blue image, row 1 (selected) the red one blended with the highlight
    // colour, each centred in the column.
    EXPECT_EQ(H.Pixel({imageX, o.Y + 4}), ColorToRGB(clBlue));
    EXPECT_EQ(H.Pixel({imageX + 7, o.Y + 11}), ColorToRGB(clBlue));
    EXPECT_EQ(H.Pixel({imageX - 1, o.Y + 8}), ColorToRGB(clWindow));
    const COLORREF red = ColorToRGB(clRed), hl = ColorToRGB(clHighlight);
    EXPECT_EQ(H.Pixel({imageX, o.Y + 16 + 4}),
              RGB((GetRValue(red) + GetRValue(hl)) / 2, (GetGValue(red) + GetGValue(hl)) / 2,
                  (GetBValue(red) + GetBValue(hl)) / 2));
    // The focus rectangle on the selected row's top line: dotted over the text part, none
    // over the image column.
    const COLORREF highlight = ColorToRGB(clHighlight);
    int dotted = 0;
    for (int x = 0; x < w; ++x) {
      const bool inColumn = rtl ? x >= w - column : x < column;
      const bool plain = H.Pixel({o.X + x, o.Y + 16}) == highlight;
      if (inColumn) EXPECT_TRUE(plain) << x;
      else dotted += !plain;
    }
    EXPECT_GT(dotted, (w - column) / 3);
    H.SaveScreen((std::filesystem::temp_directory_path() / (rtl ? "ehpopup_images_rtl.png" : "ehpopup_images.png")).string());
    List->HidePopup();
  }
}

TEST_F(PopupListTest, ExternalItemsAreShownWithoutCopying) {
  TStringList outside;
  outside.SetText("\n杭州\n");
  List->SetExtItems(&outside);
  EXPECT_EQ(List->Count(), 2);
  List->ShowAt({200, 200});
  H.RunUntilIdle();
  EXPECT_TRUE(List->PopupShown());
  TPoint row0 = List->ClientToScreen({2, 1}), row1 = List->ClientToScreen({2, 17});
  EXPECT_FALSE(AnyDarkPixel(Bounds(row0.X, row0.Y, 60, 14)));
  EXPECT_TRUE(AnyDarkPixel(Bounds(row1.X, row1.Y, 60, 14)));
  // The list reads the outside lines as it draws: a changed line shows at once.
  outside.SetStrings(0, "苏州");
  List->Invalidate();
  H.RunUntilIdle();
  EXPECT_TRUE(AnyDarkPixel(Bounds(row0.X, row0.Y, 60, 14)));
  List->HidePopup();
  EXPECT_FALSE(List->PopupShown());
}

TEST_F(PopupListTest, TypingSearchesAndStartsAgainAfterAPause) {
  List->Items()->SetText("apple\nbanana\nberry\ncherry\n");
  List->ShowAt({200, 200});
  H.RunUntilIdle();
  char32_t k = U'b';
  List->Perform(WM_CHAR, k);
  k = U'e';
  List->Perform(WM_CHAR, k);
  EXPECT_EQ(List->SearchText(), "be");
  EXPECT_EQ(List->ItemIndex(), 2);
  H.Advance(2001);
  List->Perform(WM_CHAR, U'c');
  EXPECT_EQ(List->SearchText(), "c");
  EXPECT_EQ(List->ItemIndex(), 3);
  for (int i = 0; i < 40; ++i) List->Perform(WM_CHAR, U'z');
  EXPECT_EQ(Utf8Length(List->SearchText()), 32);
  List->Perform(WM_CHAR, 27);
  EXPECT_EQ(List->SearchText(), "");
}

TEST(TreeLines, DottedLineDrawsEveryOtherPixelInOneBatch) {
  TBitmap b(20, 4);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 20, 4});
  b.Canvas()->Pen()->SetColor(clBlack);
  DrawDottedLine(b.Canvas(), {0, 1}, 9, true, true);
  String dots;
  for (int x = 0; x < 12; ++x) dots += b.Canvas()->Pixels(x, 1) == clBlack ? '#' : '.';
  // (0, 1): X and Y of different parity, as the phase asks: the dots start at once.
  EXPECT_EQ(dots, "#.#.#.#.#...");
  DrawDottedLine(b.Canvas(), {0, 2}, 9, true, true);
  dots.clear();
  for (int x = 0; x < 12; ++x) dots += b.Canvas()->Pixels(x, 2) == clBlack ? '#' : '.';
  EXPECT_EQ(dots, ".#.#.#.#....");
}

// Tree elements in a 20 x 20 cell (centre 10, 10): kinds 0-5 draw a 9 x 9 expand box from
// 6 to 14 with a minus (0-2) or a plus (3-5) and dotted connectors to the right and, by
// kind, up and down; kinds 6-9 draw only the dotted lines through the centre.
TEST(TreeLines, ExpandBoxesAndConnectorsByKind) {
  const struct {
    int Kind;
    bool Box, Plus, Up, Down, Right;
  } cases[] = {{0, true, false, true, true, true},   {1, true, false, true, false, true},
               {2, true, false, false, true, true},  {3, true, true, true, true, true},
               {4, true, true, true, false, true},   {5, true, true, false, true, true},
               {6, false, false, true, true, true},  {7, false, false, true, false, true},
               {8, false, false, false, true, true}, {9, false, false, true, true, false}};
  auto is = [](TCanvas* C, int X, int Y, TColor Colour) { return ColorToRGB(C->Pixels(X, Y)) == ColorToRGB(Colour); };
  // A dotted line is drawn in every other pixel: one of two neighbours carries it.
  auto dotted = [&](TCanvas* C, int X, int Y, bool Horizontal) {
    return is(C, X, Y, clBtnShadow) || is(C, Horizontal ? X + 1 : X, Horizontal ? Y : Y + 1, clBtnShadow);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TBitmap b(20, 20);
    TCanvas* C = b.Canvas();
    C->Brush()->SetColor(clYellow);
    C->FillRect(TRect{0, 0, 20, 20});
    DrawTreeElement(C, TRect{0, 0, 20, 20}, c.Kind, 1.0, 1.0, false);
    if (c.Box) {
      EXPECT_TRUE(is(C, 6, 10, clBtnShadow));    // the box's frame
      EXPECT_TRUE(is(C, 14, 14, clBtnShadow));
      EXPECT_TRUE(is(C, 7, 7, clWindow));        // its inside
      EXPECT_TRUE(is(C, 8, 10, clWindowText));   // the bar, 2 inside the frame
      EXPECT_TRUE(is(C, 12, 10, clWindowText));
      EXPECT_TRUE(is(C, 7, 10, clWindow));
      EXPECT_EQ(is(C, 10, 8, clWindowText), c.Plus);
      EXPECT_EQ(is(C, 10, 12, clWindowText), c.Plus);
      EXPECT_TRUE(is(C, 5, 10, clYellow));       // nothing left of the box
    } else {
      EXPECT_TRUE(is(C, 7, 7, clYellow));
    }
    EXPECT_EQ(dotted(C, 10, 2, false), c.Up);
    EXPECT_EQ(dotted(C, 10, 17, false), c.Down);
    EXPECT_EQ(dotted(C, 17, 10, true), c.Right);
  }
}

}  // namespace

namespace {

TEST(SpecRow, FollowsTheOwnersFontAndColourUntilAssigned) {
  THarness h;
  TPanel owner(nullptr);
  owner.SetColor(clInfoBk);
  owner.Font()->SetName("Arial");
  TSpecRowEh row(&owner);
  EXPECT_EQ(row.Color(), clInfoBk);
  EXPECT_EQ(row.Font()->Name(), "Arial");
  EXPECT_FALSE(row.FontAssigned());
  owner.Font()->SetName("Tahoma");
  owner.SetColor(clYellow);
  EXPECT_EQ(row.Font()->Name(), "Tahoma");
  EXPECT_EQ(row.Color(), clYellow);
  row.Font()->SetSize(14);
  EXPECT_TRUE(row.FontAssigned());
  row.SetColor(clRed);
  owner.Font()->SetName("Arial");
  owner.SetColor(clWhite);
  EXPECT_EQ(row.Font()->Name(), "Tahoma");
  EXPECT_EQ(row.Color(), clRed);
  TSpecRowEh copy(&owner);
  copy.Assign(&row);
  EXPECT_TRUE(copy.FontAssigned());
  EXPECT_EQ(copy.Font()->Size(), 14);
  EXPECT_EQ(copy.Color(), clRed);
}

TEST(ImageListItem, CentredAndClippedToTheRectangle) {
  TImageList images;
  images.SetWidth(16);
  images.SetHeight(16);
  AddColourImages(&images, {clRed, clBlue});
  TBitmap b(40, 40);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 40, 40});
  DrawImageListItem(b.Canvas(), TRect{0, 0, 40, 40}, &images, false, 1);
  EXPECT_EQ(b.Canvas()->Pixels(12, 12), clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(27, 27), clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(11, 12), clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(28, 28), clWhite);
  // A rectangle smaller than the image: drawn inside it only.
  DrawImageListItem(b.Canvas(), TRect{0, 0, 10, 10}, &images, false, 0);
  EXPECT_EQ(b.Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(10, 10), clWhite);
  DrawImageListItem(b.Canvas(), TRect{0, 0, 10, 10}, nullptr, false, 0);
  DrawImageListItem(b.Canvas(), TRect{0, 0, 10, 10}, &images, false, 9);
}

// A selected image is drawn blended half and half with the highlight colour, over what lies
// beneath; its transparent pixels leave that as it was.
TEST(ImageListItem, ASelectedImageIsBlendedWithTheHighlightColour) {
  TImageList images;
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap face(16, 16);
  face.Canvas()->Brush()->SetColor(clRed);
  face.Canvas()->FillRect(TRect{0, 0, 16, 16});
  face.Canvas()->Brush()->SetColor(clFuchsia);
  face.Canvas()->FillRect(TRect{0, 0, 4, 16});  // a transparent strip at the left
  images.AddMasked(&face, clFuchsia);
  TBitmap b(40, 40);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 40, 40});
  DrawImageListItem(b.Canvas(), TRect{0, 0, 40, 40}, &images, true, 0);
  const COLORREF red = ColorToRGB(clRed), hl = ColorToRGB(clHighlight);
  const COLORREF blend = RGB((GetRValue(red) + GetRValue(hl)) / 2, (GetGValue(red) + GetGValue(hl)) / 2,
                             (GetBValue(red) + GetBValue(hl)) / 2);
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(20, 20)), blend);
  EXPECT_EQ(b.Canvas()->Pixels(13, 20), clWhite);  // transparent in the image
  EXPECT_EQ(b.Canvas()->Pixels(11, 20), clWhite);  // outside the image
  // Not selected: the image's own colour.
  DrawImageListItem(b.Canvas(), TRect{0, 0, 40, 40}, &images, false, 0);
  EXPECT_EQ(b.Canvas()->Pixels(20, 20), clRed);
}

}  // namespace

namespace {

TEST_F(EditButtonsTest, AButtonWithAMenuPopsItUp) {
  auto* owned = new TPopupMenu(nullptr);
  TPopupMenu& menu = *owned;
  std::vector<String> chosen;
  auto* item = new TMenuItem(Form.get());
  item->SetCaption("今天");
  item->OnClick = [&](TObject*) { chosen.push_back("today"); };
  menu.Items()->Add(item);
  auto* extra = Edit->EditButtons()->AddButton();
  extra->SetStyle(ebsEllipsisEh);
  extra->SetDropdownMenu(&menu);
  int extraDowns = 0;
  extra->OnDown = [&](TObject*, bool, bool&, bool&) { ++extraDowns; };
  H.RunUntilIdle();
  TEditButtonControlEh* c = Edit->ButtonControl(1);
  ASSERT_NE(c, nullptr);
  H.Then([&] {
    H.Key(VK_DOWN);
    H.Key(VK_RETURN);
  });
  H.Click(Center(c));
  H.RunUntilIdle();
  EXPECT_EQ(extraDowns, 1);
  EXPECT_EQ(chosen, std::vector<String>{"today"});
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(c->State(), bsUp);
  // A freed menu is forgotten by its button.
  delete owned;
  EXPECT_EQ(extra->DropdownMenu(), nullptr);
}

}  // namespace
