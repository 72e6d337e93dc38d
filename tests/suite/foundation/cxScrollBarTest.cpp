#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Harness.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/cxScrollBar.h"
#include "tests/platform/ui/TestForms.h"

namespace {

struct TScrollRecord {
  TScrollCode Code;
  int Pos;
  friend bool operator==(const TScrollRecord&, const TScrollRecord&) = default;
};

class ScrollBarTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxScrollBar* Bar = nullptr;
  std::vector<TScrollRecord> Scrolls;
  int Changes = 0;

  void SetUp() override {
    Bar = new TcxScrollBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetBounds(10, 10, 121, 16);
    Bar->OnScroll = [this](TObject*, TScrollCode Code, int& Pos) { Scrolls.push_back({Code, Pos}); };
    Bar->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    H.RunUntilIdle();
  }
  TPoint At(int X, int Y) { return Bar->ClientToScreen({X, Y}); }
  void Tick(int Ms) {
    H.Advance(Ms);
    H.RunUntilIdle();
  }
};

TEST_F(ScrollBarTest, ConstructedAsAHorizontalBarWithTheSystemHeight) {
  TcxScrollBar fresh;
  EXPECT_EQ(fresh.Width(), 121);
  EXPECT_EQ(fresh.Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(fresh.Kind(), sbHorizontal);
  EXPECT_EQ(fresh.Min(), 0);
  EXPECT_EQ(fresh.Max(), 100);
  EXPECT_EQ(fresh.Position(), 0);
  EXPECT_EQ(fresh.SmallChange, 1);
  EXPECT_EQ(fresh.LargeChange, 1);
  EXPECT_TRUE(fresh.ControlStyle().Contains(csOpaque));
  EXPECT_FALSE(fresh.ControlStyle().Contains(csClickEvents));
  EXPECT_EQ(GetScrollBarSize(), (TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}));
}

// The arrows are 16 wide here, so the track of a 121-pixel bar runs from 16 to 105 (89).
TEST_F(ScrollBarTest, ThumbFollowsRangePageAndPosition) {
  struct Case {
    int Min, Max, Page, Pos;
    TRect Thumb;
  } cases[] = {
      {0, 100, 0, 0, Rect(16, 0, 32, 16)},      // system thumb length at the left
      {0, 100, 0, 100, Rect(89, 0, 105, 16)},   // and at the right end
      {0, 100, 0, 50, Rect(53, 0, 69, 16)},     // 16 + 73 / 2 rounded
      {0, 99, 50, 0, Rect(16, 0, 61, 16)},      // half the track: 89 * 50 / 100 rounded = 45
      {0, 99, 50, 25, Rect(38, 0, 83, 16)},
      {0, 99, 50, 50, Rect(60, 0, 105, 16)},    // the end of the track
      {0, 99, 50, 99, Rect(60, 0, 105, 16)},    // beyond the last page: still at the end
      {0, 10000, 1, 5000, Rect(57, 0, 65, 16)}, // a tiny page gets the minimum length
      {-50, 50, 0, -50, Rect(16, 0, 32, 16)},   // negative minimum
      {5, 5, 1, 5, TRect{}},                    // no range with a page: no thumb
      {5, 5, 0, 5, Rect(16, 0, 32, 16)},        // no range, no page: the thumb rests at the start
      {0, 20, 20, 3, Rect(20, 0, 105, 16)},     // page nearly the whole range: one step to go
      {1, 20, 19, 1, Rect(16, 0, 101, 16)},     // the same above a minimum of 1, at the start
      {1, 20, 19, 20, Rect(20, 0, 105, 16)},    // and one step on
      {1, 20, 20, 1, Rect(16, 0, 105, 16)},     // a page as large as the range fills the track
      {1, 20, 20, 20, Rect(16, 0, 105, 16)},    // wherever the position is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max << " page " << c.Page << " pos " << c.Pos);
    Bar->SetScrollParams(c.Min, c.Max, c.Pos, c.Page);
    EXPECT_EQ(Bar->ThumbRect(), c.Thumb);
    if (IsRectEmpty(c.Thumb)) {
      EXPECT_TRUE(IsRectEmpty(Bar->PageUpRect()));
      EXPECT_TRUE(IsRectEmpty(Bar->PageDownRect()));
      EXPECT_EQ(Bar->HitTest({60, 8}), sbaNone);
    } else {
      EXPECT_EQ(Bar->PageUpRect(), Rect(16, 0, c.Thumb.Left, 16));
      EXPECT_EQ(Bar->PageDownRect(), Rect(c.Thumb.Right, 0, 105, 16));
      EXPECT_EQ(Bar->HitTest({c.Thumb.Left, 8}), sbaThumb);
    }
  }
}

TEST_F(ScrollBarTest, HitTestsTheAreasInOrder) {
  Bar->SetScrollParams(0, 100, 50, 0);  // thumb 53..69
  struct Case {
    TPoint P;
    TcxScrollBarArea Area;
  } cases[] = {{{0, 0}, sbaLineUp},   {{15, 15}, sbaLineUp},   {{16, 8}, sbaPageUp},  {{52, 8}, sbaPageUp},
               {{53, 8}, sbaThumb},   {{68, 8}, sbaThumb},     {{69, 8}, sbaPageDown}, {{104, 8}, sbaPageDown},
               {{105, 8}, sbaLineDown}, {{120, 15}, sbaLineDown}, {{121, 8}, sbaNone},  {{60, 16}, sbaNone},
               {{-1, 8}, sbaNone}};
  for (const Case& c : cases) EXPECT_EQ(Bar->HitTest(c.P), c.Area) << c.P.X << "," << c.P.Y;
}

TEST_F(ScrollBarTest, OutOfRangeParametersRaiseAndChangeNothing) {
  Bar->SetScrollParams(0, 100, 40, 20);
  Changes = 0;
  struct Case {
    int Min, Max, Pos, Page;
  } cases[] = {{0, 10, 40, 20}, {50, 40, 40, 0}, {0, -1, 0, 0}};
  for (const Case& c : cases) {
    try {
      Bar->SetScrollParams(c.Min, c.Max, c.Pos, c.Page);
      ADD_FAILURE() << "no error for max " << c.Max;
    } catch (const EInvalidOperation& E) {
      EXPECT_EQ(E.Message(), "Scrollbar property out of range");
    }
  }
  EXPECT_THROW(Bar->SetMax(10), EInvalidOperation);
  // The text is read from the program's string table when raised.
  SetResStringText(SScrollBarRange.Identifier, "滚动条参数超出范围");
  try {
    Bar->SetScrollParams(0, 10, 0, 20);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message(), "滚动条参数超出范围");
  }
  RestoreResStringTexts();
  EXPECT_EQ(Bar->Min(), 0);
  EXPECT_EQ(Bar->Max(), 100);
  EXPECT_EQ(Bar->Position(), 40);
  EXPECT_EQ(Bar->PageSize(), 20);
  EXPECT_EQ(Changes, 0);
}

TEST_F(ScrollBarTest, PositionIsClampedAndOnlyAChangedPositionFiresOnChange) {
  Bar->SetPosition(500);
  EXPECT_EQ(Bar->Position(), 100);
  EXPECT_EQ(Changes, 1);
  Bar->SetPosition(-3);
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Changes, 2);
  Bar->SetMax(200);  // range only
  EXPECT_EQ(Changes, 2);
  // A change of position enables the bar again.
  Bar->SetEnabled(false);
  Bar->SetPosition(7);
  EXPECT_TRUE(Bar->Enabled());
  // A handler's value is clamped as well.
  Bar->OnScroll = [](TObject*, TScrollCode, int& Pos) { Pos = 1000; };
  Bar->Perform(CN_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Bar->Position(), 200);
}

TEST_F(ScrollBarTest, ChangingKindSwapsWidthAndHeight) {
  Bar->SetBounds(10, 10, 121, 17);
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->Width(), 17);
  EXPECT_EQ(Bar->Height(), 121);
  EXPECT_EQ(Bar->LineUpRect(), Rect(0, 0, 17, 16));
  EXPECT_EQ(Bar->LineDownRect(), Rect(0, 105, 17, 121));
  EXPECT_EQ(Bar->ThumbRect(), Rect(0, 16, 17, 32));
  Bar->SetKind(sbHorizontal);
  EXPECT_EQ(Bar->Width(), 121);
  EXPECT_EQ(Bar->Height(), 17);
  EXPECT_EQ(Bar->LineDownRect(), Rect(105, 0, 121, 17));
}

TEST_F(ScrollBarTest, ShortBarSharesItsLengthBetweenTheArrows) {
  Bar->SetBounds(10, 10, 20, 16);
  EXPECT_EQ(Bar->LineUpRect(), Rect(0, 0, 10, 16));
  EXPECT_EQ(Bar->LineDownRect(), Rect(10, 0, 20, 16));
  EXPECT_TRUE(IsRectEmpty(Bar->ThumbRect()));
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfter400ThenEvery60WhileTheCursorStaysOnIt) {
  H.Press(At(112, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 1);
  EXPECT_EQ(Bar->PressedArea(), sbaLineDown);
  // Each step: where the cursor is (0: stays), the time passing, the position after it.
  struct Step {
    int CursorX, Ms, Position;
    bool Release = false;
  } steps[] = {
      {0, 399, 1},   {0, 1, 2},   {0, 59, 2},  {0, 1, 3},  {0, 60, 4},
      {60, 300, 4},                 // off the arrow the repeat pauses
      {112, 60, 5},                 // back on it it resumes
      {112, 500, 5, true},          // released: no more repeats
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << st.CursorX << " +" << st.Ms);
    if (st.Release)
      H.Release(At(st.CursorX, 8));
    else if (st.CursorX != 0)
      H.MoveTo(At(st.CursorX, 8));
    H.RunUntilIdle();
    Tick(st.Ms);
    EXPECT_EQ(Bar->Position(), st.Position);
  }
  EXPECT_EQ(Bar->PressedArea(), sbaNone);
  std::vector<TScrollRecord> expected{{scLineDown, 1}, {scLineDown, 2}, {scLineDown, 3}, {scLineDown, 4},
                                      {scLineDown, 5}, {scEndScroll, 5}};
  EXPECT_EQ(Scrolls, expected);
  EXPECT_EQ(Changes, 5);
}

// A held page area repeats until the thumb reaches the cursor, on either kind of bar.
TEST_F(ScrollBarTest, HeldPageAreaRepeatsUntilTheThumbReachesTheCursor) {
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    SCOPED_TRACE(kind);
    Bar->SetKind(kind);
    Bar->LargeChange = 10;
    Bar->SetPosition(0);
    TPoint along = kind == sbHorizontal ? TPoint{60, 8} : TPoint{8, 60};
    H.Press(At(along.X, along.Y));
    H.RunUntilIdle();
    EXPECT_EQ(Bar->Position(), 10);
    Tick(400);
    EXPECT_EQ(Bar->Position(), 20);
    for (int i = 0; i < 10; ++i) Tick(60);
    // The thumb (16 + 73 * 40 / 100 = 45 .. 61) now lies under the cursor at 60.
    EXPECT_EQ(Bar->Position(), 40);
    EXPECT_EQ(Bar->HitTest(along), sbaThumb);
    H.Release(At(along.X, along.Y));
    H.RunUntilIdle();
  }
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasScrollBySmallAndLargeChange) {
  Bar->SmallChange = 3;
  Bar->LargeChange = 10;
  Bar->SetPosition(50);  // thumb 53..69
  struct Case {
    TPoint P;
    TScrollCode Code;
    int Pos;
  } cases[] = {{{5, 8}, scLineUp, 47}, {{112, 8}, scLineDown, 50}, {{20, 8}, scPageUp, 40},
               {{100, 8}, scPageDown, 50}};
  for (const Case& c : cases) {
    Scrolls.clear();
    H.Click(At(c.P.X, c.P.Y));
    H.RunUntilIdle();
    EXPECT_EQ(Bar->Position(), c.Pos);
    EXPECT_EQ(Scrolls, (std::vector<TScrollRecord>{{c.Code, c.Pos}, {scEndScroll, c.Pos}}));
  }
  // At the ends the position stays put.
  Bar->SetPosition(0);
  H.Click(At(5, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 0);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksWithoutOnChangeAndReleasesWithPosition) {
  // Thumb 16..32 at 0; each pixel of its 73 free pixels is 100 / 73 positions.
  H.Press(At(20, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->PressedArea(), sbaThumb);
  H.MoveTo(At(56, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->ThumbRect(), Rect(52, 0, 68, 16));
  EXPECT_EQ(Bar->Position(), 49);  // 100 * 36 / 73 rounded
  EXPECT_EQ(Changes, 0);
  H.MoveTo(At(160, 8));  // more than 34 pixels past the end: back to the position at the press
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Bar->ThumbRect(), Rect(16, 0, 32, 16));
  H.MoveTo(At(150, 8));  // inside the band: the thumb stops at the arrow
  H.RunUntilIdle();
  EXPECT_EQ(Bar->ThumbRect(), Rect(89, 0, 105, 16));
  EXPECT_EQ(Bar->Position(), 100);
  H.Release(At(150, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 100);
  ASSERT_GE(Scrolls.size(), 3u);
  EXPECT_EQ(Scrolls.front(), (TScrollRecord{scTrack, 0}));
  EXPECT_EQ(Scrolls[Scrolls.size() - 2], (TScrollRecord{scPosition, 100}));
  EXPECT_EQ(Scrolls.back(), (TScrollRecord{scEndScroll, 100}));
  for (size_t i = 0; i + 2 < Scrolls.size(); ++i) EXPECT_EQ(Scrolls[i].Code, scTrack);
  EXPECT_EQ(Bar->PressedArea(), sbaNone);
}

// On a short bar the least thumb length fills the whole track: the thumb cannot move, and
// pressing and dragging it keeps the position.
TEST_F(ScrollBarTest, ThumbFillingTheTrackKeepsThePosition) {
  Bar->SetBounds(10, 10, 40, 16);  // track 16..24, as long as the least thumb
  Bar->SetScrollParams(0, 100, 50, 1);
  ASSERT_EQ(Bar->ThumbRect(), Rect(16, 0, 24, 16));
  H.Press(At(20, 8));
  H.MoveTo(At(30, 8));
  H.Release(At(30, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 50);
  EXPECT_EQ(Scrolls.back(), (TScrollRecord{scEndScroll, 50}));
}

TEST_F(ScrollBarTest, ThumbDraggedFarAwaySnapsBackUnlessTrackingIsUnlimited) {
  for (bool unlimited : {false, true}) {
    SCOPED_TRACE(unlimited);
    Bar->UnlimitedTracking = unlimited;
    Bar->SetPosition(0);
    H.Press(At(20, 8));
    H.MoveTo(At(56, 8));
    H.RunUntilIdle();
    EXPECT_EQ(Bar->Position(), 49);
    H.MoveTo(At(70, 8 + 200));  // 200 pixels below the bar
    H.RunUntilIdle();
    EXPECT_EQ(Bar->Position(), unlimited ? 68 : 0);
    H.Release(At(70, 8 + 200));
    H.RunUntilIdle();
    EXPECT_EQ(Bar->Position(), unlimited ? 68 : 0);
  }
}

TEST_F(ScrollBarTest, DisabledBarHasNoThumbAndPaintsEverythingDisabled) {
  Bar->SetPosition(30);
  Bar->SetEnabled(false);
  EXPECT_TRUE(IsRectEmpty(Bar->ThumbRect()));
  for (TcxScrollBarArea a : {sbaLineUp, sbaLineDown, sbaThumb, sbaPageUp, sbaPageDown})
    EXPECT_EQ(Bar->AreaState(a), cxbsDisabled);
  H.Press(At(112, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 30);
  Bar->SetEnabled(true);
  EXPECT_FALSE(IsRectEmpty(Bar->ThumbRect()));
}

TEST_F(ScrollBarTest, PressedAndHotStatesFollowTheMouse) {
  Bar->LookAndFeel()->SetKind(lfUltraFlat);  // hot-tracks
  H.MoveTo(At(5, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->AreaState(sbaLineUp), cxbsHot);
  EXPECT_EQ(Bar->AreaState(sbaLineDown), cxbsNormal);
  H.Press(At(5, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->AreaState(sbaLineUp), cxbsPressed);
  H.MoveTo(At(60, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->AreaState(sbaLineUp), cxbsNormal);  // pressed but no longer hot
  // Cancel mode drops the press.
  Bar->Perform(WM_CANCELMODE);
  EXPECT_EQ(Bar->PressedArea(), sbaNone);
  Bar->LookAndFeel()->SetKind(lfStandard);  // the thumb is never hot without hot tracking
  H.MoveTo(At(20, 8));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->AreaState(sbaThumb), cxbsNormal);
}

// A bar on its own, with no look of its own assigned, follows the application's look that a
// controller sets, and returns to the default when the controller goes.
TEST_F(ScrollBarTest, AStandAloneBarFollowsTheLookAndFeelController) {
  H.MoveTo(At(20, 8));  // over the thumb
  H.RunUntilIdle();
  ASSERT_EQ(Bar->AreaState(sbaThumb), cxbsHot);  // the default ultra-flat look lights it up
  const std::uint32_t UltraFlatThumb = H.Pixel(At(24, 8));
  {
    TcxLookAndFeelController Controller;
    Controller.SetKind(lfStandard);
    EXPECT_EQ(Bar->LookAndFeel()->Kind(), lfStandard);
    EXPECT_EQ(Bar->LookAndFeel()->GetPainterClass(), TcxStandardLookAndFeelPainter::Class());
    EXPECT_EQ(Bar->AreaState(sbaThumb), cxbsNormal);  // the standard look does not hot-track
    H.RunUntilIdle();
    EXPECT_NE(H.Pixel(At(24, 8)), UltraFlatThumb);  // and the bar was repainted in it
    Controller.SetNativeStyle(true);
    EXPECT_TRUE(Bar->LookAndFeel()->NativeStyle());
  }
  EXPECT_EQ(Bar->LookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_FALSE(Bar->LookAndFeel()->NativeStyle());
  EXPECT_EQ(Bar->AreaState(sbaThumb), cxbsHot);
}

// Every look paints the bar: the thumb differs from the track; with SCROLLBAR_PNG set the
// screen is saved there to look at.
TEST_F(ScrollBarTest, EveryLookPaintsArrowsThumbAndTrack) {
  struct Look {
    TcxLookAndFeelKind Kind;
    bool Native;
  } looks[] = {{lfStandard, false}, {lfFlat, false}, {lfUltraFlat, false}, {lfStandard, true}};
  std::vector<TcxScrollBar*> bars;
  int y = 40;
  for (const Look& l : looks) {
    auto* b = new TcxScrollBar(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(10, y, 121, 17);
    b->SetScrollParams(0, 99, 30, 40);
    b->LookAndFeel()->SetKind(l.Kind);
    b->LookAndFeel()->SetNativeStyle(l.Native);
    bars.push_back(b);
    auto* v = new TcxScrollBar(Form.get());
    v->SetParent(Form.get());
    v->SetBounds(150 + 30 * int(bars.size()), 40, 121, 17);
    v->SetKind(sbVertical);
    v->SetScrollParams(0, 99, 60, 20);
    v->LookAndFeel()->SetKind(l.Kind);
    v->LookAndFeel()->SetNativeStyle(l.Native);
    y += 30;
  }
  H.RunUntilIdle();
  if (const char* f = std::getenv("SCROLLBAR_PNG")) H.SaveScreen(f);
  std::uint32_t background = H.Pixel(Form->ClientToScreen({300, 300}));
  for (TcxScrollBar* b : bars) {
    SCOPED_TRACE(b->LookAndFeel()->Kind());
    TRect t = b->ThumbRect();
    // The thumb has an edge of its own, and the arrow glyph stands out of the button.
    EXPECT_NE(H.Pixel(b->ClientToScreen({t.Right - 1, 8})), H.Pixel(b->ClientToScreen({(t.Left + t.Right) / 2, 8})));
    EXPECT_NE(H.Pixel(b->ClientToScreen({7, 8})), background);
  }
}

}  // namespace
