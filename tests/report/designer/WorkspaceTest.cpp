// The design surface: band layout, selecting, moving, sizing and inserting with the mouse,
// the keyboard commands and grouping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxDesgnWorkspace.h"
#include "report/model/frxArtwork.h"
#include "report/model/frxBands.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

namespace {

// A button on a dialog page, whose events call script procedures.
class TFlagButtonControl : public TfrxDialogControl {
  TRAVEL_CLASS(TFlagButtonControl, TfrxDialogControl)
public:
  explicit TFlagButtonControl(TComponent* AOwner) : TfrxDialogControl(AOwner) { InitControl(new TButton()); }
};

// A panel on a dialog page: it takes child controls.
class TPanelControl : public TfrxDialogControl {
  TRAVEL_CLASS(TPanelControl, TfrxDialogControl)
public:
  explicit TPanelControl(TComponent* AOwner) : TfrxDialogControl(AOwner) { InitControl(new TPanel()); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TFlagButtonControl, TfrxDialogControl)
TRAVEL_IMPLEMENT_CLASS(TPanelControl, TfrxDialogControl)

namespace {

class WorkspaceTest : public ::testing::Test {
protected:
  THarness H;
  TForm Form;
  TfrxReport Report;
  TfrxReportPage* Page = nullptr;
  TfrxMasterData* Data = nullptr;
  TfrxReportTitle* Title = nullptr;
  TfrxMemoView* A = nullptr;
  TfrxMemoView* B = nullptr;
  std::vector<TfrxComponent*> Objects, Selected;
  TfrxDesignerWorkspace* W = new TfrxDesignerWorkspace(&Form);
  int Modifications = 0, Inserts = 0;

  void SetUp() override {
    Page = new TfrxReportPage(&Report);
    Page->SetName("Page1");
    Data = new TfrxMasterData(Page);
    Data->SetName("MasterData1");
    Data->SetBounds(0, 60, 718, 60);
    Title = new TfrxReportTitle(Page);  // placed below the data band
    Title->SetName("ReportTitle1");
    Title->SetBounds(0, 200, 718, 40);
    A = new TfrxMemoView(Data);
    A->SetName("A");
    A->SetBounds(20, 10, 100, 20);
    B = new TfrxMemoView(Data);
    B->SetName("B");
    B->SetBounds(300, 10, 100, 20);
    Objects = Page->AllObjects();
    Selected = {Page};
    Form.SetBounds(0, 0, 900, 700);
    W->SetParent(&Form);
    W->SetLists(&Objects, &Selected);
    W->SetPage(Page);
    W->SetPageGeometry(794, 600, Rect(38, 38, 38, 38));
    W->OnModified = [this](TObject*) { ++Modifications; };
    W->OnInsertObject = [this](TObject*) { ++Inserts; };
    Form.Show();
    H.RunUntilIdle();
    W->SetFocus();
    H.RunUntilIdle();
  }

  TPoint At(double X, double Y) { return W->ClientToScreen({static_cast<int>(X * W->Scale()), static_cast<int>(Y * W->Scale())}); }
  void Click(double X, double Y, bool Shift = false) {
    if (Shift) H.KeyDown(VK_SHIFT);
    H.Click(At(X, Y));
    if (Shift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  void Drag(double X1, double Y1, double X2, double Y2) {
    H.MoveTo(At(X1, Y1));
    H.RunUntilIdle();
    H.Drag(At(X1, Y1), At(X2, Y2));
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false, bool Alt = false) {
    H.Key(K, Shift, Ctrl, Alt);
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(WorkspaceTest, BandsLineUpFromTheTopAndTakeTheObjectsUnderThem) {
  // The title comes first however low it stood.
  EXPECT_DOUBLE_EQ(Title->Top(), W->BandCaptionHeight());
  double expected = std::nearbyint((Title->Top() + 40 + W->BandCaptionHeight()) / W->GridY) * W->GridY + 37.7953;
  EXPECT_NEAR(Data->Top(), expected, 1e-7) << "a section gap after the header section";
  EXPECT_EQ(A->Parent(), Data);
  EXPECT_EQ(Objects[0]->ClassName(), "TfrxMasterData");
  EXPECT_EQ(Objects[1]->ClassName(), "TfrxReportTitle");

  // A memo lying in the title's strip joins the title.
  auto* loose = new TfrxMemoView(Page);
  loose->SetName("Loose");
  loose->SetBounds(5, Title->Top() + 5, 50, 10);
  Objects.push_back(loose);
  W->LayoutBands();
  EXPECT_EQ(loose->Parent(), Title);
  EXPECT_DOUBLE_EQ(loose->Top(), 5);

  // With free bands the bands stay, the objects still find their band.
  W->FreeBands = true;
  Data->SetTop(400);
  A->SetTop(-1);  // hangs above its band: it goes to the page
  W->LayoutBands();
  EXPECT_DOUBLE_EQ(Data->Top(), 400);
  EXPECT_EQ(A->Parent(), Page);
  EXPECT_DOUBLE_EQ(A->Top(), 399);
  EXPECT_EQ(B->Parent(), Data);
}

// The cells of a vertical band stay in it: the band layout takes only loose objects and
// those of horizontal bands into the band under their top.
TEST_F(WorkspaceTest, TheCellsOfAVerticalBandStayInIt) {
  auto* side = new TfrxMasterData(Page);
  side->SetName("Side1");
  side->SetVertical(true);
  side->SetBounds(560, 0, 80, 300);
  auto* cell = new TfrxMemoView(side);
  cell->SetName("Cell");
  cell->SetBounds(5, Data->Top() + 5, 60, 20);  // at the height of the data band
  Objects = Page->AllObjects();
  W->LayoutBands();
  EXPECT_EQ(cell->Parent(), side);
  EXPECT_DOUBLE_EQ(cell->Top(), Data->Top() + 5);
  EXPECT_EQ(A->Parent(), Data);
}

TEST_F(WorkspaceTest, WhereFreeBandsOverlapTheLaterBandTakesWhatLiesInBoth) {
  W->FreeBands = true;
  ASSERT_LT(std::find(Objects.begin(), Objects.end(), Data), std::find(Objects.begin(), Objects.end(), Title));
  Title->SetBounds(0, 100, 718, 40);  // 100 to 140
  Data->SetBounds(0, 120, 718, 60);   // 120 to 180
  A->SetTop(10);                      // at 130, in both
  B->SetTop(30);                      // at 150, in the data band only
  W->LayoutBands();
  EXPECT_EQ(A->Parent(), Title);
  EXPECT_DOUBLE_EQ(A->Top(), 30);
  EXPECT_EQ(B->Parent(), Data);
  EXPECT_DOUBLE_EQ(B->Top(), 30);
}

// A control drawn onto a panel of a dialog page goes into the panel, the innermost one
// when panels nest; moved off every panel it is back on the page.
TEST_F(WorkspaceTest, ADialogControlGoesIntoThePanelUnderItsCorner) {
  auto* dialog = new TfrxDialogPage(&Report);
  dialog->SetName("Dialog1");
  auto Add = [&](TfrxDialogControl* Control, const char* Name, double Left, double Top, double Width, double Height) {
    Control->SetName(Name);
    Control->SetBounds(Left, Top, Width, Height);
    return Control;
  };
  // Before the panels in the page's list: no panel takes it.
  auto* early = Add(new TFlagButtonControl(dialog), "Early", 60, 60, 50, 20);
  auto* outer = Add(new TPanelControl(dialog), "Outer", 40, 40, 300, 200);
  auto* inner = Add(new TPanelControl(dialog), "Inner", 100, 100, 150, 80);
  auto* button = Add(new TFlagButtonControl(dialog), "Button", 120, 110, 60, 25);
  // On the button, which takes no controls: into the panel under both.
  auto* onButton = Add(new TFlagButtonControl(dialog), "OnButton", 125, 115, 40, 20);
  auto* side = Add(new TFlagButtonControl(dialog), "Side", 50, 200, 60, 25);
  auto* off = Add(new TFlagButtonControl(dialog), "Off", 400, 50, 60, 25);
  Objects = dialog->AllObjects();
  Selected = {dialog};
  W->SetPage(dialog);
  W->SetGridType(3);
  W->LayoutBands();

  const struct {
    TfrxDialogControl* Control;
    TfrxComponent* Parent;
    double Left, Top;
  } placed[] = {{early, dialog, 60, 60},  {outer, dialog, 40, 40}, {inner, outer, 60, 60}, {button, inner, 20, 10},
                {onButton, inner, 25, 15}, {side, outer, 10, 160}, {off, dialog, 400, 50}};
  for (const auto& p : placed) {
    SCOPED_TRACE(p.Control->Name());
    EXPECT_EQ(p.Control->Parent(), p.Parent);
    EXPECT_DOUBLE_EQ(p.Control->Left(), p.Left);
    EXPECT_DOUBLE_EQ(p.Control->Top(), p.Top);
    // The window controls nest alike.
    auto* window = dynamic_cast<TfrxDialogControl*>(p.Parent);
    EXPECT_EQ(p.Control->Control()->Parent(), window != nullptr ? dynamic_cast<TWinControl*>(window->Control())
                                                                : static_cast<TWinControl*>(dialog->DialogForm()));
  }

  // Moved off the panels, the button is on the page where it was put.
  button->SetLeft(400 - inner->AbsLeft());
  button->SetTop(150 - inner->AbsTop());
  Objects = dialog->AllObjects();
  W->LayoutBands();
  EXPECT_EQ(button->Parent(), dialog);
  EXPECT_DOUBLE_EQ(button->Left(), 400);
  EXPECT_DOUBLE_EQ(button->Top(), 150);
  EXPECT_EQ(button->Control()->Parent(), dialog->DialogForm());
  EXPECT_EQ(onButton->Parent(), inner) << "what it left behind stays";
}

TEST_F(WorkspaceTest, WithoutTitleBeforeHeaderThePageHeaderLeads) {
  auto* header = new TfrxPageHeader(Page);
  header->SetName("PageHeader1");
  header->SetBounds(0, 300, 718, 30);
  Objects.push_back(header);
  W->LayoutBands();
  EXPECT_LT(Title->Top(), header->Top());
  Page->SetTitleBeforeHeader(false);
  W->LayoutBands();
  EXPECT_LT(header->Top(), Title->Top());
}

// Bands standing at one height line up newest first: a band put where another one stands
// goes above it.
TEST_F(WorkspaceTest, OfTwoBandsAtOneHeightTheLaterOneLeads) {
  Data->SetTop(300);
  auto* child = new TfrxChild(Page);
  child->SetName("Child1");
  child->SetBounds(0, 300, 718, 30);
  auto* footer = new TfrxFooter(Page);
  footer->SetName("Footer1");
  footer->SetBounds(0, 300, 718, 30);
  Objects.push_back(child);
  Objects.push_back(footer);
  W->LayoutBands();
  EXPECT_LT(footer->Top(), child->Top());
  EXPECT_LT(child->Top(), Data->Top());
  EXPECT_LT(Title->Top(), footer->Top()) << "the title keeps its own place";
}

TEST_F(WorkspaceTest, ClickingSelectsAndShiftTogglesAndDraggingMovesBySnappedSteps) {
  double y = Data->Top() + 15;
  Click(40, y);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{A});
  Click(320, y, true);
  EXPECT_EQ(Selected, (std::vector<TfrxComponent*>{A, B}));
  // Dragging one of a multiple selection moves both, in whole grid steps.
  Drag(40, y, 40 + 3.77953 * 5 + 1, y);
  EXPECT_NEAR(A->Left(), 20 + 3.77953 * 5, 1e-6);
  EXPECT_NEAR(B->Left(), 300 + 3.77953 * 5, 1e-6);
  EXPECT_EQ(Selected.size(), 2u) << "the multiple selection stayed";
  EXPECT_EQ(Modifications, 1);
  // Less than a grid step changes nothing.
  double left = A->Left();
  Drag(A->Left() + 10, y, A->Left() + 12, y + 1);
  EXPECT_DOUBLE_EQ(A->Left(), left);
  // Clicking empty space selects the page.
  Click(600, Data->Top() + Data->Height() + 300);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{Page});
  EXPECT_EQ(W->SelectedCount(), 0);
}

TEST_F(WorkspaceTest, DraggingTheTopLeftHandlePastTheCornerFlipsTheObject) {
  Click(40, Data->Top() + 15);
  ASSERT_EQ(Selected, std::vector<TfrxComponent*>{A});
  double x = A->AbsLeft(), y = A->AbsTop();
  // Hover over the top-left handle, then drag it past the bottom-right corner.
  H.MoveTo(At(x, y));
  H.RunUntilIdle();
  EXPECT_EQ(W->CursorType(), 1);
  EXPECT_EQ(W->Mode(), dmSize);
  H.Drag(At(x, y), At(x + 100 + 3.77953 * 10, y + 20 + 3.77953 * 5));
  H.RunUntilIdle();
  EXPECT_GT(A->Width(), 0);
  EXPECT_GT(A->Height(), 0);
  EXPECT_NEAR(A->Left(), 20 + 100, 1.0);
  EXPECT_EQ(W->CursorType(), 2) << "the handle under the mouse is now the bottom-right one";
}

TEST_F(WorkspaceTest, ObjectsShownOnTheSurfaceKeepTheirRestrictions) {
  // Made as a running report makes them, not for design: the surface marks them when it
  // shows them, so the user cannot drag what may not move or size what may not change.
  A->SetRestrictions({rfDontMove});
  B->SetRestrictions({rfDontSize});
  W->Invalidate();
  H.RunUntilIdle();
  EXPECT_TRUE(A->IsDesigning());
  W->GridAlign = false;
  const double left = A->Left();
  Drag(A->AbsLeft() + 10, A->AbsTop() + 5, A->AbsLeft() + 60, A->AbsTop() + 5);
  EXPECT_DOUBLE_EQ(A->Left(), left);
  const double width = B->Width();
  Click(B->AbsLeft() + 10, B->AbsTop() + 5);
  H.Advance(1000);  // the press on the handle is no double click
  const double right = B->AbsLeft() + B->Width(), middle = B->AbsTop() + B->Height() / 2;
  Drag(right, middle, right + 40, middle);
  EXPECT_DOUBLE_EQ(B->Width(), width);
}

TEST_F(WorkspaceTest, AClickWithAnInsertionPendingPlacesTheDefaultSize) {
  W->BeginInsertion(TfrxMemoView::StaticClass(), 0, 94.5, 18.9);
  EXPECT_EQ(W->Mode(), dmInsertObject);
  Click(100, 400);
  ASSERT_EQ(Inserts, 1);
  TfrxFloatRect r = W->InsertRect();
  EXPECT_DOUBLE_EQ(r.Right, 94.5);
  EXPECT_DOUBLE_EQ(r.Bottom, 18.9);
  EXPECT_EQ(W->Mode(), dmInsertObject) << "stays until the designer clears it";

  // A straight line takes its longer leg; the pencil shows where it will be drawn.
  W->BeginInsertion(TfrxLineView::StaticClass(), 0, 0, 0);
  EXPECT_EQ(W->Mode(), dmInsertLine);
  H.MoveTo(At(90, 390));
  H.RunUntilIdle();
  EXPECT_EQ(CursorName(H.Backend().ShownCursor()), "frxPENCIL");
  H.Advance(1000);  // no double click with the click before
  Drag(100, 400, 100 + 3.77953 * 20, 400 + 3.77953 * 3);
  ASSERT_EQ(Inserts, 2);
  r = W->InsertRect();
  EXPECT_NEAR(r.Right, 3.77953 * 20, 1e-6);
  EXPECT_DOUBLE_EQ(r.Bottom, 0);
  W->BeginInsertion(nullptr, 0, 0, 0);
  EXPECT_EQ(W->Mode(), dmIdle);
  EXPECT_FALSE(W->InsertionPending());
}

TEST_F(WorkspaceTest, DeletingProtectedObjectsDeletesNothingButReportsTheChange) {
  A->SetRestrictions(TfrxRestrictions{rfDontDelete});
  Selected = {A};
  Key(VK_DELETE);
  EXPECT_EQ(A->Parent(), Data);
  EXPECT_EQ(Modifications, 1);
  Selected = {A, B};
  W->DeleteSelected();
  EXPECT_EQ(std::count(Objects.begin(), Objects.end(), B), 0);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{A});
  EXPECT_EQ(Data->Objects().size(), 1u);
}

// A band selected together with one of its objects: the object goes with the band, and what
// was selected after it is deleted once, never touched again after it was freed.
TEST_F(WorkspaceTest, DeletingABandWithOneOfItsSelectedObjectsDeletesEachOnce) {
  Selected = {Data, A, Title};
  W->DeleteSelected();
  for (TfrxComponent* gone : {static_cast<TfrxComponent*>(Data), static_cast<TfrxComponent*>(Title)})
    EXPECT_EQ(std::count(Objects.begin(), Objects.end(), gone), 0);
  EXPECT_EQ(Objects.size(), 0u) << "the band's other object went with it";
  EXPECT_EQ(Page->Objects().size(), 0u);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{Page});
  EXPECT_EQ(Modifications, 1);
}

// A protected object selected ahead of its band goes with the band; what was selected after
// the band is still deleted.
TEST_F(WorkspaceTest, AProtectedObjectSelectedBeforeItsBandLeavesTheRestOfTheSelectionToBeDeleted) {
  A->SetRestrictions(TfrxRestrictions{rfDontDelete});
  Selected = {A, Data, Title};
  W->DeleteSelected();
  EXPECT_EQ(std::count(Objects.begin(), Objects.end(), Title), 0) << "selected after the band";
  EXPECT_EQ(Objects.size(), 0u);
  EXPECT_EQ(Page->Objects().size(), 0u);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{Page});
}

TEST_F(WorkspaceTest, ArrowsWalkToNeighboursAndCtrlMovesShiftSizes) {
  Selected = {A};
  Key(VK_RIGHT);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{B});
  Key(VK_RIGHT);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{B}) << "nothing further right";
  Key(VK_LEFT);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{A});
  Key(VK_RIGHT, false, true);
  EXPECT_DOUBLE_EQ(A->Left(), 21);
  Key(VK_DOWN, true);
  EXPECT_DOUBLE_EQ(A->Height(), 21);
  Key(VK_LEFT, true);
  EXPECT_DOUBLE_EQ(A->Width(), 99);
  EXPECT_GE(Modifications, 1);
  // Alt+Right puts A against B.
  W->AttachToNeighbour(1, 0);
  EXPECT_DOUBLE_EQ(A->Left() + A->Width(), B->Left());
}

// An object that overlaps the selected one from behind is no neighbour ahead of it: taking
// it would turn the arrow back and leave the walk between the two for ever.
TEST_F(WorkspaceTest, ArrowsPassOverAnObjectThatOverlapsFromBehind) {
  auto* behind = new TfrxMemoView(Data);
  behind->SetName("Behind");
  behind->SetBounds(0, 10, 50, 20);  // reaches into A (20 to 120) from the left
  Objects = Page->AllObjects();
  Selected = {A};
  Key(VK_RIGHT);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{B});
  Selected = {A};
  W->AttachToNeighbour(1, 0);
  EXPECT_DOUBLE_EQ(A->Left() + A->Width(), B->Left()) << "placed against what lies ahead";
}

// Two dot-matrix texts placed against each other keep one character cell between them
// where a frame line would fall on the shared edge, so the two lines do not print on
// the same cell.
TEST_F(WorkspaceTest, AltArrowLeavesACellForFrameLinesBetweenDotMatrixTexts) {
  // Dot-matrix texts stand on whole character cells of 9.6 x 17.
  struct TCase {
    int DX, DY;
    TfrxFrameTypes Moved, Other;
    double Expected;  // Left for a horizontal move, Top for a vertical one
  } cases[] = {
      {1, 0, {}, {}, 192 - 96},
      {1, 0, {ftRight}, {}, 192 - 96 - 9.6},
      {1, 0, {}, {ftLeft}, 192 - 96 - 9.6},
      {1, 0, {ftLeft}, {ftRight}, 192 - 96},  // the lines stand on the far sides
      {-1, 0, {ftLeft}, {}, 192 + 96 + 9.6},
      {-1, 0, {}, {ftRight}, 192 + 96 + 9.6},
      {-1, 0, {ftRight}, {ftLeft}, 192 + 96},
      {0, 1, {ftBottom}, {}, 34 - 17 - 17},
      {0, 1, {}, {ftTop}, 34 - 17 - 17},
      {0, 1, {ftTop}, {}, 34 - 17},
      {0, -1, {}, {ftBottom}, 17 + 17 + 17},
      {0, -1, {ftTop}, {}, 17 + 17 + 17},
      {0, -1, {}, {}, 17 + 17},
  };
  for (const TCase& c : cases) {
    auto* moved = new TfrxDMPMemoView(Data);
    moved->SetName("Moved");
    auto* other = new TfrxDMPMemoView(Data);
    other->SetName("Other");
    // The other text stands in the moved one's way in the direction of the move.
    if (c.DX > 0) {
      moved->SetBounds(19.2, 34, 96, 17);
      other->SetBounds(192, 34, 96, 17);
    } else if (c.DX < 0) {
      moved->SetBounds(480, 34, 96, 17);
      other->SetBounds(192, 34, 96, 17);
    } else if (c.DY > 0) {
      moved->SetBounds(576, 0, 96, 17);
      other->SetBounds(576, 34, 96, 17);
    } else {
      moved->SetBounds(576, 51, 96, 17);
      other->SetBounds(576, 17, 96, 17);
    }
    moved->Frame()->SetTyp(c.Moved);
    other->Frame()->SetTyp(c.Other);
    Objects = Page->AllObjects();
    Selected = {moved};
    W->AttachToNeighbour(c.DX, c.DY);
    EXPECT_NEAR(c.DX != 0 ? moved->Left() : moved->Top(), c.Expected, 1e-6) << c.DX << ", " << c.DY;
    delete moved;
    delete other;
    Objects = Page->AllObjects();
    Selected = {Page};
  }
}

TEST_F(WorkspaceTest, OnADotMatrixGridKeysMoveByCharacterCells) {
  W->SetGridType(4);
  Selected = {A};
  Key(VK_RIGHT, false, true);
  EXPECT_DOUBLE_EQ(A->Left(), 29.6);
  Key(VK_DOWN, false, true);
  EXPECT_DOUBLE_EQ(A->Top(), 27);
}

TEST_F(WorkspaceTest, GroupingTakesTheSmallestFreeNumberAndSelectsTogether) {
  auto* c = new TfrxMemoView(Data);
  c->SetName("C");
  c->SetBounds(500, 10, 50, 20);
  Objects.push_back(c);
  A->SetGroupIndex(1);
  c->SetGroupIndex(3);
  Selected = {B};
  W->GroupSelected();
  EXPECT_EQ(B->GroupIndex(), 2);
  // A click on one member selects the group.
  B->SetGroupIndex(3);
  Selected = {Page};
  Click(320, Data->Top() + 15);
  EXPECT_EQ(Selected, (std::vector<TfrxComponent*>{B, c}));
  W->UngroupSelected();
  EXPECT_EQ(B->GroupIndex(), 0);
  EXPECT_EQ(c->GroupIndex(), 0);
}

TEST_F(WorkspaceTest, RubberBandSelectsTheObjectsItTouches) {
  // Over a band the rubber band needs Ctrl.
  H.KeyDown(VK_CONTROL);
  Drag(10, Data->Top() + 2, 150, Data->Top() + 40);
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{A});
  Drag(600, 400, 650, 420);
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{Page});
}

TEST_F(WorkspaceTest, PaintsBandsObjectsAndHandles) {
  A->Memo()->SetText("Hello");
  auto* side = new TfrxMasterData(Page);
  side->SetName("Side1");
  side->SetVertical(true);
  side->SetBounds(560, 40, 80, 300);
  Objects.insert(Objects.begin(), side);
  Selected = {A};
  W->SetScale(1);
  W->Invalidate();
  H.SaveScreen("workspace.png");
  // The data band's caption strip has its own colour.
  TPoint strip = W->ClientToScreen({300, static_cast<int>(Data->Top()) - 8});
  EXPECT_EQ(H.Pixel(strip) & 0xFFFFFF, ColorToRGB(0xEEBB00) & 0xFFFFFF);
  // A vertical band stands from the top, its strip on its left.
  EXPECT_DOUBLE_EQ(side->Top(), 0);
  TPoint sideStrip = W->ClientToScreen({552, 290});
  EXPECT_EQ(H.Pixel(sideStrip) & 0xFFFFFF, ColorToRGB(0xEEBB00) & 0xFFFFFF);
  // At half size the dot grid of 1 mm is not drawn.
  W->SetGridType(0);
  W->SetScale(0.5);
  H.RunUntilIdle();
  TPoint corner = W->ClientToScreen({38, 200});  // a grid dot at full size, below the bands
  EXPECT_EQ(H.Pixel(corner) & 0xFFFFFF, 0xFFFFFFu);
  W->SetScale(1);
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(corner) & 0xFFFFFF, ColorToRGB(0x808080) & 0xFFFFFF);
}

// Handles invert what lies under them: dark on the page, light on a black object; the
// outermost of several selected objects marks its bottom-right corner in its own colour.
TEST_F(WorkspaceTest, HandlesInvertWhatLiesUnderThem) {
  W->SetScale(1);
  A->SetColor(clBlack);
  struct Point {
    double X, Y;
  };
  auto PixelsAt = [&](const std::vector<Point>& Points) {
    W->Invalidate();
    H.RunUntilIdle();
    std::vector<std::uint32_t> Pixels;
    for (const Point& P : Points) Pixels.push_back(H.Pixel(W->ClientToScreen({int(P.X), int(P.Y)})) & 0xFFFFFF);
    return Pixels;
  };
  const double L = A->AbsLeft(), T = A->AbsTop(), R = L + A->Width(), Bm = T + A->Height();
  // Just inside and just outside each corner, and a midpoint of an edge.
  const std::vector<Point> Points = {{L + 1, T + 1}, {L - 1, T - 1}, {R - 1, Bm - 1}, {R + 1, Bm + 1}, {(L + R) / 2, T + 1}};
  Selected = {Page};
  const std::vector<std::uint32_t> Bare = PixelsAt(Points);
  EXPECT_EQ(Bare[0], 0u) << "inside the black memo";
  Selected = {A};
  const std::vector<std::uint32_t> Marked = PixelsAt(Points);
  for (size_t I = 0; I < Points.size(); ++I) EXPECT_EQ(Marked[I], Bare[I] ^ 0xFFFFFFu) << I;
  // Two selected: the outermost one (B, whose right edge lies furthest right), first or
  // second in the selection, marks its bottom-right handle in its own colour; the other
  // one's stays white.
  const double BR = B->AbsLeft() + B->Width(), BB = B->AbsTop() + B->Height();
  const std::vector<Point> Corners = {{R - 1, Bm - 1}, {R + 1, Bm + 1}, {BR - 1, BB - 1}, {BR + 1, BB + 1}, {(L + R) / 2, T + 1}};
  Selected = {Page};
  const std::vector<std::uint32_t> BareCorners = PixelsAt(Corners);
  const std::uint32_t Mark = ColorToRGB(TColor(0x808000)) & 0xFFFFFF;
  for (const std::vector<TfrxComponent*>& Order : {std::vector<TfrxComponent*>{A, B}, std::vector<TfrxComponent*>{B, A}}) {
    Selected = Order;
    SCOPED_TRACE(Order[0]->Name());
    EXPECT_EQ(W->OutermostSelected(), B);
    const std::vector<std::uint32_t> Two = PixelsAt(Corners);
    EXPECT_EQ(Two[0], BareCorners[0] ^ 0xFFFFFFu);
    EXPECT_EQ(Two[1], BareCorners[1] ^ 0xFFFFFFu);
    EXPECT_EQ(Two[2], BareCorners[2] ^ Mark);
    EXPECT_EQ(Two[3], BareCorners[3] ^ Mark);
    EXPECT_EQ(Two[4], BareCorners[4]) << "no edge handles with more than one selected";
  }
}

TEST_F(WorkspaceTest, AltTurnsSnappingOffForADrag) {
  Click(40, Data->Top() + 15);
  ASSERT_EQ(Selected, std::vector<TfrxComponent*>{A});
  // Alt pressed once the drag has begun (Alt over a text object before a press arms the
  // in-place editor instead).
  auto altDrag = [&](double X1, double X2) {
    double y = Data->Top() + 15;
    H.Advance(1000);  // no double click with the press before
    H.MoveTo(At(X1, y));
    H.Press(At(X1, y));
    H.RunUntilIdle();
    H.KeyDown(VK_MENU);
    H.MoveTo(At(X2, y));
    H.Release(At(X2, y));
    H.RunUntilIdle();
    H.KeyUp(VK_MENU);
    H.RunUntilIdle();
  };
  altDrag(40, 42);
  EXPECT_DOUBLE_EQ(A->Left(), 22);
  W->GridAlign = false;  // then Alt turns it on
  altDrag(45, 47);
  EXPECT_DOUBLE_EQ(A->Left(), 22);
  H.Advance(1000);
  Drag(45, Data->Top() + 15, 47, Data->Top() + 15);
  EXPECT_DOUBLE_EQ(A->Left(), 24);
}

TEST_F(WorkspaceTest, AltClickEditsTheTextInPlace) {
  A->Memo()->SetText("first\r\nsecond");
  ASSERT_EQ(A->Memo()->Text(), "first\r\nsecond\r\n");
  // Alt pressed over the object (the workspace has the focus), or held while the mouse
  // comes over it.
  auto openOnA = [&](bool KeyOverObject = false) {
    H.Advance(1000);
    TPoint p = At(A->AbsLeft() + 10, A->AbsTop() + 5);
    if (KeyOverObject) {
      H.MoveTo(p);
      H.RunUntilIdle();
      H.KeyDown(VK_MENU);
    } else {
      H.MoveTo(At(600, 400));
      H.RunUntilIdle();
      H.KeyDown(VK_MENU);
      H.MoveTo(p);
    }
    H.RunUntilIdle();
    EXPECT_EQ(W->Mode(), dmInplaceEdit);
    H.Click(p);
    H.RunUntilIdle();
    H.KeyUp(VK_MENU);
    H.RunUntilIdle();
  };
  openOnA(true);
  TInplaceMemo* editor = W->InplaceMemo();
  ASSERT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Memo(), A);
  EXPECT_EQ(editor->Lines()->Count(), 2) << "no empty last line";
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{A});
  editor->Commit();
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(Modifications, 0) << "nothing changed";

  // Escape throws the typing away.
  openOnA();
  H.Type("gone");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(A->Memo()->Text(), "first\r\nsecond\r\n");

  // A long line widens the editor and then the object.
  openOnA();
  H.Key(VK_END, false, true);
  H.Type(" and a much longer third line of text");
  H.RunUntilIdle();
  int width = editor->Width();
  EXPECT_GT(width, 101);
  editor->Commit();
  EXPECT_NE(A->Memo()->Text().find("longer third line"), String::npos);
  EXPECT_DOUBLE_EQ(A->Width(), (width + 5) / W->Scale());
  EXPECT_EQ(Modifications, 1);
}

TEST_F(WorkspaceTest, AltFindsATextObjectJustAboveOrBelowIt) {
  // A text object is easier to hit with Alt than with a plain click: 4 units above and
  // below it count, but not beside it.
  struct TCase {
    double X, Y;
    bool Armed;
  } cases[] = {{A->AbsLeft() + 10, A->AbsTop() - 3, true},
               {A->AbsLeft() + 10, A->AbsTop() + A->Height() + 3, true},
               {A->AbsLeft() - 3, A->AbsTop() + 5, false},
               {A->AbsLeft() + 10, A->AbsTop() - 6, false}};
  for (const TCase& c : cases) {
    H.MoveTo(At(600, 400));
    H.RunUntilIdle();
    H.KeyDown(VK_MENU);
    H.MoveTo(At(c.X, c.Y));
    H.RunUntilIdle();
    EXPECT_EQ(W->Mode(), c.Armed ? dmInplaceEdit : dmIdle) << c.X << ", " << c.Y;
    H.KeyUp(VK_MENU);
    H.RunUntilIdle();
  }
}

TEST_F(WorkspaceTest, TheSheetPassesClicksInTheMarginsToTheWorkspace) {
  TMarginsPanel* sheet = W->MarginsPanel();
  EXPECT_EQ(sheet->Parent(), &Form);
  EXPECT_EQ(sheet->Width(), 794);
  EXPECT_EQ(W->Left() - sheet->Left(), 38);
  Selected = {A};
  // A press in the left margin starts a rubber band as it would at x = -20 in the workspace.
  TPoint from = sheet->ClientToScreen({18, 38 + static_cast<int>(Data->Top()) + 5});
  TPoint to = W->ClientToScreen({150, static_cast<int>(Data->Top()) + 40});
  H.Advance(1000);
  H.KeyDown(VK_CONTROL);
  H.Drag(from, to);
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_EQ(Selected, std::vector<TfrxComponent*>{A});
  W->SetScale(2);
  EXPECT_EQ(sheet->Width(), 1588);
  EXPECT_EQ(W->Left() - sheet->Left(), 76);
}

namespace {

// The red flag of an object with a script procedure: its first stroke starts 2 units right
// of the object's corner (in the caption strip for a horizontal band).
bool FlagAt(THarness& H, TfrxDesignerWorkspace* W, double X, double Y) {
  H.RunUntilIdle();
  TPoint p = W->ClientToScreen({static_cast<int>(std::nearbyint((X + 2) * W->Scale())),
                                static_cast<int>(std::nearbyint((Y + 3) * W->Scale()))});
  return (H.Pixel(p) & 0xFFFFFF) == (ColorToRGB(clRed) & 0xFFFFFF);
}

}  // namespace

TEST_F(WorkspaceTest, ARedFlagMarksObjectsWithScriptProcedures) {
  W->SetScale(1);
  A->SetOnBeforePrint("ABeforePrint");
  Data->SetOnAfterCalcHeight("DataHeight");
  W->Invalidate();
  EXPECT_TRUE(FlagAt(H, W, A->AbsLeft(), A->AbsTop()));
  EXPECT_FALSE(FlagAt(H, W, B->AbsLeft(), B->AbsTop())) << "no procedure, no flag";
  EXPECT_TRUE(FlagAt(H, W, 0, Data->Top() + 2 - W->BandCaptionHeight())) << "in the band's caption strip";

  // A dialog control's flag comes from any of its ten events.
  auto* dialog = new TfrxDialogPage(&Report);
  dialog->SetName("Dialog1");
  auto* button = new TFlagButtonControl(dialog);
  button->SetName("OkButton");
  button->SetBounds(40, 30, 120, 40);
  Objects = {button};
  Selected = {dialog};
  W->SetPage(dialog);
  W->SetGridType(3);
  String TfrxDialogControl::* const events[] = {
      &TfrxDialogControl::OnClick,     &TfrxDialogControl::OnDblClick,   &TfrxDialogControl::OnEnter,
      &TfrxDialogControl::OnExit,      &TfrxDialogControl::OnKeyDown,    &TfrxDialogControl::OnKeyPress,
      &TfrxDialogControl::OnKeyUp,     &TfrxDialogControl::OnMouseDown,  &TfrxDialogControl::OnMouseMove,
      &TfrxDialogControl::OnMouseUp};
  W->Invalidate();
  EXPECT_FALSE(FlagAt(H, W, 40, 30));
  for (size_t i = 0; i < std::size(events); ++i) {
    SCOPED_TRACE(i);
    for (String TfrxDialogControl::* e : events) button->*e = String();
    button->*events[i] = "OkButtonEvent";
    W->Invalidate();
    EXPECT_TRUE(FlagAt(H, W, 40, 30));
  }
  button->OnClick = "OkButtonClick";
  W->Invalidate();
  H.RunUntilIdle();
  H.SaveScreen("/tmp/designer-dialog-flag.png");
}

TEST_F(WorkspaceTest, DataBandsShowTheirDataSourcePictureAboveSevenTenthsZoom) {
  std::unique_ptr<TBitmap> picture = frxBandBitmap();
  const TColor key = picture->Canvas()->Pixels(0, picture->Height() - 1);
  Data->SetRowCount(0);  // no text at the strip's right: the picture stands 20 px from the edge
  // A page whose printable width is the workspace's, so the strip's right end is in sight.
  Page->SetLeftMargin(10);
  Page->SetRightMargin(10);
  W->Invalidate();
  H.RunUntilIdle();  // painting fits the bands to the page
  ASSERT_LE(Data->Width(), W->Width() + 1);
  // Where the picture's pixels fall at a zoom, and whether they are the picture's.
  auto shown = [&](double Scale) {
    W->SetScale(Scale);
    W->Invalidate();
    H.RunUntilIdle();
    int top = static_cast<int>(std::nearbyint((Data->Top() - W->BandCaptionHeight()) * Scale));
    int x0 = static_cast<int>(std::nearbyint(Data->Width() * Scale - 20));
    int y0 = static_cast<int>(std::nearbyint(4 * Scale)) + top;
    int same = 0, drawn = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x) {
        TColor c = picture->Canvas()->Pixels(x, y);
        if (c == key) continue;
        ++drawn;
        if ((H.Pixel(W->ClientToScreen({x0 + x, y0 + y})) & 0xFFFFFF) == (ColorToRGB(c) & 0xFFFFFF)) ++same;
      }
    return drawn > 0 && same == drawn;
  };
  EXPECT_TRUE(shown(1));
  H.SaveScreen("/tmp/designer-data-band.png");
  EXPECT_FALSE(shown(0.7));
  // Another band's caption strip has no picture.
  W->SetScale(1);
  W->Invalidate();
  H.RunUntilIdle();
  int titleTop = static_cast<int>(std::nearbyint(Title->Top() - W->BandCaptionHeight()));
  for (int x = 600; x < static_cast<int>(std::nearbyint(Title->Width())) - 1; ++x)
    EXPECT_EQ(H.Pixel(W->ClientToScreen({x, titleTop + 6})) & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF) << x;
}
