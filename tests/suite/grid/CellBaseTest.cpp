// The rules every grid cell follows: where it lies when it measures itself, what its
// borders leave of it, and when a press on a button-like cell counts as a click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "suite/grid/cxGridCommon.h"

namespace {

// A cell 50 x 18 by its own measure, with the borders and hot tracking a case asks for.
class TestCell : public TcxCustomGridCellViewInfo {
public:
  TcxBorders CellBorders;
  bool HotTrack = false;
  bool DropDown = false;
  int Clicks = 0;
  int CalculateWidth() override { return 50; }
  int CalculateHeight() override { return 18; }
  TcxBorders GetBorders() override { return CellBorders; }
  bool GetHotTrack() override { return HotTrack; }
  bool StaysPressedOnClick() override { return DropDown; }
  void Click() override { ++Clicks; }
  TcxCanvas* GetCanvas() override { return &FCanvas; }
  bool RepaintsOnStateChange = true;
  int Invalidations = 0;
  bool InvalidateOnStateChange() override { return RepaintsOnStateChange; }
  void Invalidate() override { ++Invalidations; }
  // The state as it stood whenever a change of state was announced.
  std::vector<TcxGridCellState> StatesBeforeChange;
  void StateChanging() override { StatesBeforeChange.push_back(State()); }
  int ContentCalculations = 0;
  void CalculateContentBounds(TRect& ABounds) override {
    ++ContentCalculations;
    TcxCustomGridCellViewInfo::CalculateContentBounds(ABounds);
  }

private:
  TBitmap FBitmap{100, 100};
  TcxCanvas FCanvas{FBitmap.Canvas()};
};

TEST(CellBaseTest, AWidthOrHeightOfMinusOneIsTheCellsOwnMeasure) {
  struct Case {
    int Left, Top, Width, Height;
    TRect Bounds;
  } Cases[] = {{10, 20, -1, -1, Rect(10, 20, 60, 38)},
               {10, 20, 30, -1, Rect(10, 20, 40, 38)},
               {10, 20, -1, 5, Rect(10, 20, 60, 25)},
               {0, 0, 7, 9, Rect(0, 0, 7, 9)}};
  for (const Case& C : Cases) {
    TestCell Cell;
    Cell.Calculate(C.Left, C.Top, C.Width, C.Height);
    EXPECT_EQ(Cell.Bounds, C.Bounds) << C.Left << "," << C.Top << "," << C.Width << "," << C.Height;
    EXPECT_TRUE(Cell.Calculated);
  }
}

TEST(CellBaseTest, BordersTakeTheirWidthOffTheContentOnTheirSidesOnly) {
  struct Case {
    TcxBorders Borders;
    TRect Content;
  } Cases[] = {{{}, Rect(10, 20, 60, 38)},
               {{bLeft, bTop}, Rect(11, 21, 60, 38)},
               {{bRight, bBottom}, Rect(10, 20, 59, 37)},
               {{bLeft, bTop, bRight, bBottom}, Rect(11, 21, 59, 37)}};
  for (const Case& C : Cases) {
    TestCell Cell;
    Cell.CellBorders = C.Borders;
    Cell.Calculate(10, 20);
    EXPECT_EQ(Cell.GetContentBounds(), C.Content);
    // The text keeps 2 pixels off the content on every side; a text needs its height + 4.
    TRect Text = C.Content;
    InflateRect(Text, -2, -2);
    EXPECT_EQ(Cell.GetTextAreaBounds(), Text);
  }
  TestCell Cell;
  EXPECT_EQ(Cell.GetHeightForTextHeight(13, TcxStandardLookAndFeelPainter::Class()), 17);
}

// A cell kind whose borders the look-and-feel painter sizes: its height rule adds them.
class PainterBorderedCell : public TestCell {
public:
  int GetHeightForTextHeight(int ATextHeight, TcxCustomLookAndFeelPainterClass AValue) override {
    return ATextHeight + 4 + 2 * AValue->HeaderEdgeWidth();
  }
};

// The height by text is the height rule of the cell's kind applied to one line of the cell's
// font, with the painter the caller measures for passed on to the rule.
TEST(CellBaseTest, TheHeightByTextIsTheCellKindsRuleForThePainterItIsGiven) {
  struct Case {
    const char* Name;
    TcxCustomLookAndFeelPainterClass Painter;
    int Borders;  // what the bordered kind adds
  } Cases[] = {{"borderless painter", TcxCustomLookAndFeelPainter::Class(), 0},
               {"standard painter", TcxStandardLookAndFeelPainter::Class(), 2}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TestCell Plain;
    PainterBorderedCell Bordered;
    Plain.Calculate(0, 0);
    Bordered.Calculate(0, 0);
    const int Line = Plain.GetCanvas()->TextHeight("Qq");
    ASSERT_GT(Line, 0);
    // The base rule has no use for the painter.
    EXPECT_EQ(Plain.GetHeightForTextHeight(Line, C.Painter), Line + 4);
    EXPECT_EQ(Plain.CalculateHeightByText(C.Painter), Line + 4);
    EXPECT_EQ(Bordered.CalculateHeightByText(C.Painter), Line + 4 + C.Borders);
  }
}

TEST(CellBaseTest, APressCountsAsAClickOnlyWhenReleasedOverTheCell) {
  TestCell Cell;
  Cell.HotTrack = true;
  Cell.Calculate(0, 0);
  TcxCustomGridHitTest* Over = GridHitTests().Instance<TcxGridNoneHitTest>({5, 5});
  auto Press = [&] { return Cell.MouseDown(Over, mbLeft, {ssLeft}); };
  auto Release = [&] { return Cell.MouseUp(Over, mbLeft, {}); };
  // Over the cell: hot; pressed; released there: one click, and the cell goes cold.
  Over->ViewInfo = &Cell;
  EXPECT_TRUE(Cell.MouseMove(Over, {}));
  EXPECT_EQ(Cell.State(), gcsSelected);
  EXPECT_TRUE(Press());
  EXPECT_EQ(Cell.State(), gcsPressed);
  EXPECT_TRUE(Release());
  EXPECT_EQ(Cell.Clicks, 1);
  EXPECT_EQ(Cell.State(), gcsNone);
  // Pressed, moved off it, released: no click.
  EXPECT_TRUE(Press());
  Over->ViewInfo = nullptr;  // the mouse is over something else now
  EXPECT_TRUE(Cell.MouseMove(Over, {}));
  EXPECT_EQ(Cell.State(), gcsNone);
  EXPECT_FALSE(Release());
  EXPECT_EQ(Cell.Clicks, 1);
  // The right button and a cell without hot tracking do nothing.
  EXPECT_FALSE(Cell.MouseDown(Over, mbRight, {ssRight}));
  Cell.HotTrack = false;
  EXPECT_FALSE(Cell.MouseDown(Over, mbLeft, {ssLeft}));
  EXPECT_EQ(Cell.State(), gcsNone);
}

// A new state repaints the cell unless the cell repaints what changed itself; an unchanged
// state repaints nothing.
TEST(CellBaseTest, ANewStateRepaintsTheCellUnlessItRepaintsItself) {
  for (bool Repaints : {true, false}) {
    TestCell Cell;
    Cell.RepaintsOnStateChange = Repaints;
    Cell.Calculate(0, 0);
    Cell.SetState(gcsSelected);
    Cell.SetState(gcsSelected);
    Cell.SetState(gcsNone);
    EXPECT_EQ(Cell.Invalidations, Repaints ? 2 : 0) << Repaints;
    EXPECT_EQ(Cell.State(), gcsNone);
    // Each real change is announced once, while the old state still reads.
    EXPECT_EQ(Cell.StatesBeforeChange, (std::vector<TcxGridCellState>{gcsNone, gcsSelected})) << Repaints;
  }
}

// The content bounds are worked out once and kept while the cell stays where it is; moving
// or resizing the cell, or working its looks out anew, gives them anew.
TEST(CellBaseTest, TheContentBoundsAreKeptUntilTheCellMovesOrItsLooksAreReset) {
  TestCell Cell;
  Cell.CellBorders = {bLeft, bTop, bRight, bBottom};
  Cell.Calculate(10, 20);
  EXPECT_EQ(Cell.GetContentBounds(), Rect(11, 21, 59, 37));
  EXPECT_EQ(Cell.GetContentWidth(), 48);
  EXPECT_EQ(Cell.GetContentHeight(), 16);
  EXPECT_EQ(Cell.ContentCalculations, 1);

  Cell.Offset(5, 0);
  EXPECT_EQ(Cell.GetContentBounds(), Rect(16, 21, 64, 37));
  Cell.SetWidth(20);
  EXPECT_EQ(Cell.GetContentWidth(), 18);
  EXPECT_EQ(Cell.ContentCalculations, 3);
  // Borders given to a laid-out cell (a custom drawing that frames it) count at once.
  const TcxBorders Framed = Cell.Borders;
  Cell.Borders = {bLeft};
  EXPECT_EQ(Cell.GetContentWidth(), 19);
  Cell.Borders = Framed;
  EXPECT_EQ(Cell.GetContentWidth(), 18);
  EXPECT_EQ(Cell.ContentCalculations, 5);

  // The borders come with the looks: a cell laid out again in its place, its looks worked
  // out anew, drops the kept bounds.
  Cell.CellBorders = {};
  EXPECT_EQ(Cell.GetContentWidth(), 18);
  Cell.Recalculate();
  EXPECT_EQ(Cell.GetContentWidth(), 20);
  EXPECT_EQ(Cell.ContentCalculations, 6);
  // Looks read again without a reset (an owner measuring its cells) bring their borders too.
  Cell.CellBorders = {bLeft};
  Cell.CalculateParams();
  EXPECT_EQ(Cell.GetContentWidth(), 19);
}

TEST(CellBaseTest, ADropDownCellTogglesOnPressesAndIgnoresReleases) {
  TestCell Cell;
  Cell.HotTrack = true;
  Cell.DropDown = true;
  Cell.Calculate(0, 0);
  TcxCustomGridHitTest* Over = GridHitTests().Instance<TcxGridNoneHitTest>({5, 5});
  Over->ViewInfo = &Cell;
  EXPECT_TRUE(Cell.MouseMove(Over, {}));
  EXPECT_EQ(Cell.State(), gcsSelected);
  EXPECT_TRUE(Cell.MouseDown(Over, mbLeft, {ssLeft}));
  EXPECT_EQ(Cell.State(), gcsPressed);
  EXPECT_FALSE(Cell.MouseUp(Over, mbLeft, {}));
  EXPECT_EQ(Cell.State(), gcsPressed);  // stays down while its list is open
  EXPECT_EQ(Cell.Clicks, 0);
  EXPECT_TRUE(Cell.MouseDown(Over, mbLeft, {ssLeft}));
  EXPECT_EQ(Cell.State(), gcsSelected);
}

// A painter that notes the steps MainPaint runs.
class StepPainter : public TcxCustomGridCellPainter {
public:
  StepPainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* ACell, std::vector<std::string>& ALog, bool APaintable)
      : TcxCustomGridCellPainter(ACanvas, ACell), FLog(ALog), FPaintable(APaintable) {}

protected:
  bool CanPaint() override { return FLog.push_back("CanPaint"), FPaintable; }
  void BeforePaint() override { FLog.push_back("BeforePaint"); }
  void DoPaint() override { FLog.push_back("DoPaint"); }
  void AfterPaint() override { FLog.push_back("AfterPaint"); }
  bool ExcludeFromClipRect() override { return FLog.push_back("ExcludeFromClipRect"), false; }

private:
  std::vector<std::string>& FLog;
  bool FPaintable;
};

TEST(CellBaseTest, APainterRunsItsStepsOnlyForACellItCanPaint) {
  using Log = std::vector<std::string>;
  TestCell Cell;
  Cell.Calculate(0, 0);
  Log Steps;
  StepPainter(Cell.GetCanvas(), &Cell, Steps, true).MainPaint();
  EXPECT_EQ(Steps, (Log{"CanPaint", "BeforePaint", "DoPaint", "AfterPaint", "ExcludeFromClipRect"}));
  Steps.clear();
  StepPainter(Cell.GetCanvas(), &Cell, Steps, false).MainPaint();
  EXPECT_EQ(Steps, Log{"CanPaint"});
  // The base painter draws on the cell's own canvas; the base cell is drawn by it.
  TcxCustomGridCellPainter Own(Cell.GetCanvas(), &Cell);
  EXPECT_TRUE(Own.IsMainCanvasInUse());
  const auto Made = Cell.CreatePainter(Cell.GetCanvas());
  ASSERT_NE(Made, nullptr);
  const TcxCustomGridCellPainter& Painter = *Made;
  EXPECT_EQ(typeid(Painter), typeid(TcxCustomGridCellPainter));
}

// A white cell with red borders, whose handler may recolour it without drawing it. With
// ABorderFollowsColor its borders take its own colour, as a cell that reads its colours
// when drawing its borders would.
class BorderedCell : public TestCell {
public:
  bool Recolour = false;
  bool BorderFollowsColor = false;
  int CalculateWidth() override { return 10; }
  int CalculateHeight() override { return 10; }
  void GetViewParams(TcxViewParams& AParams) override { AParams.Color = clWhite; }
  TColor GetBorderColor(TcxBorder) override { return BorderFollowsColor ? Params.Color : clRed; }
  bool HasCustomDraw() override { return Recolour; }
  bool CustomDraw(TcxCanvas* ACanvas) override {
    ACanvas->SetBrushColor(clBlue);
    return false;
  }
};

TEST(CellBaseTest, EachBorderSideIsItsOwnStripAndTheSideStripsCoverTheCorners) {
  struct Case {
    TcxBorders Borders;
    TcxBorder Side;
    TRect Strip;
  } Cases[] = {{{bLeft, bTop}, bLeft, Rect(0, 0, 1, 10)},
               {{bLeft, bTop}, bTop, Rect(1, 0, 10, 1)},
               {{bRight, bBottom}, bRight, Rect(9, 0, 10, 10)},
               {{bRight, bBottom}, bBottom, Rect(0, 9, 9, 10)},
               {{bLeft, bTop, bRight, bBottom}, bBottom, Rect(1, 9, 9, 10)}};
  for (const Case& C : Cases) {
    BorderedCell Cell;
    Cell.CellBorders = C.Borders;
    Cell.Calculate(0, 0);
    EXPECT_EQ(Cell.GetBorderBounds(C.Side), C.Strip) << int(C.Side);
  }
  // Drawn: the left strip takes the top-left corner, the top strip the rest of the top.
  BorderedCell Cell;
  Cell.CellBorders = {bLeft, bTop};
  Cell.Calculate(0, 0);
  Cell.Paint();
  TCanvas* Pixels = Cell.GetCanvas()->Canvas();
  EXPECT_EQ(Pixels->Pixels(0, 0), clRed);
  EXPECT_EQ(Pixels->Pixels(5, 0), clRed);
  EXPECT_EQ(Pixels->Pixels(0, 5), clRed);
  EXPECT_EQ(Pixels->Pixels(5, 5), clWhite);
  EXPECT_EQ(Pixels->Pixels(9, 9), clWhite);
}

TEST(CellBaseTest, AHandlersRecolouringHoldsForTheContentButNotForTheBorders) {
  BorderedCell Cell;
  Cell.CellBorders = {bLeft, bTop};
  Cell.Recolour = true;
  Cell.BorderFollowsColor = true;
  Cell.Calculate(0, 0);
  Cell.Paint();
  TCanvas* Pixels = Cell.GetCanvas()->Canvas();
  EXPECT_EQ(Pixels->Pixels(5, 5), clBlue);   // the content in the handler's colour
  EXPECT_EQ(Pixels->Pixels(0, 5), clWhite);  // the borders after the cell's own came back
  EXPECT_EQ(Cell.Params.Color, clWhite);
}

// A cell drawn on another canvas (a drag image, a printout) leaves its own canvas alone; a
// hidden cell draws nowhere.
TEST(CellBaseTest, ACellPaintsOnTheCanvasItIsGivenElseOnItsOwn) {
  BorderedCell Cell;
  Cell.CellBorders = {bLeft, bTop};
  Cell.Calculate(0, 0);
  TCanvas* Own = Cell.GetCanvas()->Canvas();
  Own->Brush()->SetColor(clLime);
  Own->FillRect(Rect(0, 0, 100, 100));
  TBitmap Picture(20, 20);
  TcxCanvas Other(Picture.Canvas());
  Picture.Canvas()->Brush()->SetColor(clLime);
  Picture.Canvas()->FillRect(Rect(0, 0, 20, 20));
  Cell.Paint(&Other);
  EXPECT_EQ(Picture.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(Picture.Canvas()->Pixels(5, 5), clWhite);
  EXPECT_EQ(Picture.Canvas()->Pixels(15, 15), clLime);  // outside the cell
  EXPECT_EQ(Own->Pixels(0, 0), clLime);
  EXPECT_EQ(Own->Pixels(5, 5), clLime);
  // Its painter draws on that canvas, and knows it is not the cell's own.
  std::unique_ptr<TcxCustomGridCellPainter> Painter = Cell.CreatePainter(&Other);
  EXPECT_EQ(Painter->Canvas(), &Other);
  EXPECT_FALSE(Painter->IsMainCanvasInUse());
  // Without a canvas the cell draws on its own.
  Cell.Paint();
  EXPECT_EQ(Own->Pixels(0, 0), clRed);
  EXPECT_EQ(Own->Pixels(5, 5), clWhite);
  // A hidden cell draws on neither.
  BorderedCell Hidden;
  Hidden.Calculate(0, 0);
  Hidden.Visible = false;
  Picture.Canvas()->Brush()->SetColor(clLime);
  Picture.Canvas()->FillRect(Rect(0, 0, 20, 20));
  Hidden.Paint(&Other);
  EXPECT_EQ(Picture.Canvas()->Pixels(5, 5), clLime);
}

// A cell kind may answer its size and its visibility itself: what the base reads of them
// (painting, hit tests, Height and Width) goes by its answers.
class AnsweringCell : public BorderedCell {
public:
  bool Shown = true;
  int Narrower = 0;
  bool GetVisible() const override { return Shown; }
  int GetWidth() const override { return BorderedCell::GetWidth() - Narrower; }
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override { return GridHitTests().Instance<TcxGridNoneHitTest>(P); }
};

TEST(CellBaseTest, ACellsSizeAndVisibilityAreItsKindsAnswers) {
  AnsweringCell Cell;
  Cell.Calculate(0, 0, 10, 8);
  EXPECT_EQ(Cell.GetHeight(), 8);
  EXPECT_EQ(Cell.GetWidth(), 10);
  EXPECT_TRUE(Cell.GetVisible());
  Cell.Narrower = 3;
  EXPECT_EQ(Cell.GetWidth(), 7);
  EXPECT_EQ(Cell.Width(), 7);
  EXPECT_EQ(Cell.Height(), 8);
  // Hidden by its kind, though its field says visible: not painted, not hit.
  Cell.Shown = false;
  ASSERT_TRUE(Cell.Visible);
  TCanvas* Pixels = Cell.GetCanvas()->Canvas();
  Pixels->Brush()->SetColor(clLime);
  Pixels->FillRect(Rect(0, 0, 20, 20));
  Cell.Paint();
  EXPECT_EQ(Pixels->Pixels(5, 5), clLime);
  EXPECT_EQ(Cell.GetHitTest({5, 5}), nullptr);
  Cell.Shown = true;
  Cell.Paint();
  EXPECT_EQ(Pixels->Pixels(5, 5), clWhite);
  EXPECT_NE(Cell.GetHitTest({5, 5}), nullptr);
  // The field is what the base cell answers.
  TestCell Plain;
  Plain.Visible = false;
  EXPECT_FALSE(Plain.GetVisible());
}

TEST(CellBaseTest, SetWidthMovesTheRightEdgeOnly) {
  struct Case {
    TRect Bounds;
    int Width;
    TRect Result;
  } Cases[] = {{Rect(10, 20, 60, 38), 30, Rect(10, 20, 40, 38)},
               {Rect(10, 20, 60, 38), 80, Rect(10, 20, 90, 38)},
               {Rect(-5, 0, 5, 10), 0, Rect(-5, 0, -5, 10)}};
  for (const Case& C : Cases) {
    TestCell Cell;
    Cell.Calculate(C.Bounds);
    Cell.SetWidth(C.Width);
    EXPECT_EQ(Cell.Bounds, C.Result) << C.Width;
    EXPECT_EQ(Cell.Width(), C.Width);
  }
}

TEST(CellBaseTest, SavedViewParametersComeBackWhole) {
  BorderedCell Cell;
  Cell.Calculate(0, 0);
  TcxViewParams Saved;
  Cell.SaveParams(Saved);
  EXPECT_EQ(Saved.Color, clWhite);
  TFont Other;
  TBitmap Picture(4, 4);
  Cell.Params.Color = clBlue;
  Cell.Params.TextColor = clYellow;
  Cell.Params.Font = &Other;
  Cell.Params.Bitmap = &Picture;
  Cell.RestoreParams(Saved);
  EXPECT_EQ(Cell.Params.Color, clWhite);
  EXPECT_EQ(Cell.Params.TextColor, Saved.TextColor);
  EXPECT_EQ(Cell.Params.Font, Saved.Font);
  EXPECT_EQ(Cell.Params.Bitmap, nullptr);
}

// A cell whose colour the test changes behind its back, counting how often its looks are
// read. With AskBack a getter finds the looks out of date and asks for them again, as a
// state change and the invalidation it causes would while they are being read.
class CountingCell : public TestCell {
public:
  TColor Shade = clWhite;
  int Reads = 0;
  bool AskBack = false;
  int CalculateWidth() override { return 10; }
  int CalculateHeight() override { return 10; }
  void GetViewParams(TcxViewParams& AParams) override {
    ++Reads;
    if (AskBack) {
      ResetCalculatedParams();
      EnsureParamsCalculated();
    }
    AParams.Color = Shade;
  }
};

TEST(CellBaseTest, TheLooksAreReadOnceUntilTheyAreReset) {
  CountingCell Cell;
  EXPECT_FALSE(Cell.ParamsCalculated());
  Cell.Calculate(0, 0);
  EXPECT_TRUE(Cell.ParamsCalculated());
  EXPECT_EQ(Cell.Reads, 1);
  // Laid out again, asked for them, painted: the looks stay as they were read.
  Cell.Shade = clBlue;
  Cell.Calculate(2, 3);
  Cell.EnsureParamsCalculated();
  Cell.Paint();
  EXPECT_EQ(Cell.Reads, 1);
  EXPECT_EQ(Cell.Params.Color, clWhite);
  EXPECT_EQ(Cell.GetCanvas()->Canvas()->Pixels(5, 5), clWhite);
  // Reset, the next paint reads them (and draws in the new colour), once.
  Cell.ResetCalculatedParams();
  EXPECT_FALSE(Cell.ParamsCalculated());
  EXPECT_EQ(Cell.Params.Color, clWhite);  // nothing is read before they are needed
  Cell.Paint();
  Cell.Paint();
  EXPECT_EQ(Cell.Reads, 2);
  EXPECT_EQ(Cell.GetCanvas()->Canvas()->Pixels(5, 5), clBlue);
  // Reset, the next calculation reads them.
  Cell.Shade = clRed;
  Cell.ResetCalculatedParams();
  Cell.Calculate(2, 3);
  EXPECT_EQ(Cell.Reads, 3);
  EXPECT_EQ(Cell.Params.Color, clRed);
  // Recalculate reads them again, in the place the cell has.
  Cell.Shade = clYellow;
  Cell.Recalculate();
  EXPECT_EQ(Cell.Reads, 4);
  EXPECT_EQ(Cell.Params.Color, clYellow);
  EXPECT_EQ(Cell.Bounds, Rect(2, 3, 12, 13));
}

// Asked for the looks while reading them, the cell does not start over; the reset made
// meanwhile stands, so the next need reads them again.
TEST(CellBaseTest, ReadingTheLooksDoesNotStartOverWhenAskedForThemMeanwhile) {
  CountingCell Cell;
  Cell.AskBack = true;
  Cell.Calculate(0, 0);
  EXPECT_EQ(Cell.Reads, 1);
  EXPECT_FALSE(Cell.ParamsCalculated());
  Cell.AskBack = false;
  Cell.Shade = clBlue;
  Cell.Paint();
  EXPECT_EQ(Cell.Reads, 2);
  EXPECT_TRUE(Cell.ParamsCalculated());
  EXPECT_EQ(Cell.GetCanvas()->Canvas()->Pixels(5, 5), clBlue);
}

// A cell showing a text of the test's choosing.
class TextCell : public TestCell {
public:
  String Shown;
  String GetText() override { return Shown; }
};

TEST(CellBaseTest, ATextNeedsItsSizeAndTwoPixelsOnEitherSide) {
  for (const char* Text : {"", "Tour", "漓江山水一日游"}) {
    TextCell Cell;
    Cell.Shown = Text;
    Cell.Calculate(0, 0, 100, 40);
    TcxCanvas* Canvas = Cell.GetCanvas();
    EXPECT_EQ(Cell.TextWidthWithOffset(), Canvas->TextWidth(Text) + 4) << Text;
    // One line in a text area wide enough for it.
    EXPECT_EQ(Cell.TextHeightWithOffset(), String(Text).empty() ? 4 : Canvas->TextHeight(Text) + 4) << Text;
  }
  // Every side among the borders gives its width, the others none.
  TestCell Cell;
  Cell.CellBorders = {bLeft, bBottom};
  Cell.Calculate(0, 0);
  EXPECT_EQ(Cell.GetBorderWidthIfShown(bLeft), 1);
  EXPECT_EQ(Cell.GetBorderWidthIfShown(bTop), 0);
  EXPECT_EQ(Cell.GetBorderWidthIfShown(bBottom), 1);
}

TEST(CellBaseTest, AScrolledCellMovesAndGoesColdARecalculatedOneKeepsItsPlace) {
  TextCell Cell;
  Cell.HotTrack = true;
  Cell.Shown = "旧";
  Cell.Calculate(10, 20, 30, 15);
  TcxCustomGridHitTest* Over = GridHitTests().Instance<TcxGridNoneHitTest>({15, 25});
  Over->ViewInfo = &Cell;
  Cell.MouseMove(Over, {});
  ASSERT_EQ(Cell.State(), gcsSelected);
  Cell.Scroll(5, -10);
  EXPECT_EQ(Cell.Bounds, Rect(15, 10, 45, 25));
  EXPECT_EQ(Cell.State(), gcsNone);
  Cell.Shown = "新";
  Cell.Recalculate();
  EXPECT_EQ(Cell.Bounds, Rect(15, 10, 45, 25));
  EXPECT_EQ(Cell.Text, "新");
}

// A text cell whose painting may wrap although its measuring does not (a header of a fixed
// height: measured on one line, its caption wraps within the height it has).
class WrappingCell : public TextCell {
public:
  bool Measure = false, PaintWrapped = false;
  bool GetMultiLine() override { return Measure; }
  bool GetMultiLinePainting() override { return PaintWrapped; }
  void GetViewParams(TcxViewParams& AParams) override {
    AParams.Color = clWhite;
    AParams.TextColor = clBlack;
  }
};

TEST(CellBaseTest, MeasuringWrapsByMultiLineAndPaintingByMultiLinePainting) {
  struct Case {
    bool MultiLine, MultiLinePainting;
  };
  for (const Case& C : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << C.MultiLine << " " << C.MultiLinePainting);
    WrappingCell Cell;
    Cell.Measure = C.MultiLine;
    Cell.PaintWrapped = C.MultiLinePainting;
    Cell.Shown = "Lijiang Yangshuo Guilin";
    Cell.Calculate(0, 0, 60, 60);
    EXPECT_EQ(Cell.MultiLine, C.MultiLine);
    EXPECT_EQ(Cell.MultiLinePainting, C.MultiLinePainting);
    const int Measuring = Cell.GetTextFlags(false), Painting = Cell.GetTextFlags(true);
    EXPECT_EQ((Measuring & cxtfWordBreak) != 0, C.MultiLine);
    EXPECT_EQ((Measuring & cxtfSingleLine) != 0, !C.MultiLine);
    EXPECT_EQ((Painting & cxtfWordBreak) != 0, C.MultiLinePainting);
    EXPECT_EQ((Painting & cxtfSingleLine) != 0, !C.MultiLinePainting);
    // Painted: a wrapped text reaches below its first line, a single line does not.
    Cell.Paint();
    TCanvas* Pixels = Cell.GetCanvas()->Canvas();
    const int LineHeight = Cell.GetCanvas()->TextHeight("Qq");
    bool Below = false;
    for (int Y = 2 + LineHeight + 1; Y < 58 && !Below; ++Y)
      for (int X = 2; X < 58 && !Below; ++X) Below = Pixels->Pixels(X, Y) != clWhite;
    EXPECT_EQ(Below, C.MultiLinePainting);
  }
  // Unless a cell says otherwise, it paints as it measures.
  TextCell Plain;
  Plain.Calculate(0, 0, 60, 60);
  EXPECT_EQ(Plain.GetMultiLinePainting(), Plain.MultiLine);
}

}  // namespace
