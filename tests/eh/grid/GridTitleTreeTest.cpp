#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhStyle.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Themes.h"
#include "platform/ui/WinApi.h"

namespace {

using gridtest::TGridFixture;

class TitleTreeTest : public ::testing::Test, public TGridFixture {
protected:
  // Captions for the five columns (Id, Name, Price, Seats, Rating), then multi-level titles.
  void Captions(std::vector<String> captions) {
    for (std::size_t i = 0; i < captions.size(); ++i)
      Grid->Columns()->ColumnAt(static_cast<int>(i))->Title()->SetCaption(captions[i]);
    Grid->SetUseMultiTitle(true);
    Form->Show();
    H.RunUntilIdle();
  }
  THeadTreeNode* Leaf(int i) { return Grid->TitleLeaf(i); }
  // The captions from the leaf up to the root's child.
  std::vector<String> Path(int i) {
    std::vector<String> out;
    for (THeadTreeNode* n = Leaf(i); n != nullptr && n != Grid->HeadTree(); n = n->Host) out.push_back(n->Text);
    return out;
  }
};

TEST_F(TitleTreeTest, AdjacentCaptionsShareTheirFirstWord) {
  Captions({"A|B", "A|C", "D", "E|F|X", "E|F|Y"});
  using V = std::vector<String>;
  EXPECT_EQ(Path(0), (V{"B", "A"}));
  EXPECT_EQ(Path(1), (V{"C", "A"}));
  EXPECT_EQ(Path(2), (V{"D"}));
  EXPECT_EQ(Path(3), (V{"X", "F", "E"}));
  EXPECT_EQ(Path(4), (V{"Y", "F", "E"}));
  EXPECT_EQ(Leaf(0)->Host, Leaf(1)->Host);
  // The ungrouped leaf reaches down the whole title; grouped leaves stay under their bands.
  EXPECT_EQ(Leaf(2)->Height, Grid->HeadTree()->Height);
  EXPECT_EQ(Leaf(0)->Height + Leaf(0)->Host->Height, Grid->HeadTree()->Height);
  EXPECT_EQ(Leaf(3)->Height + Leaf(3)->Host->Height + Leaf(3)->Host->Host->Height, Grid->HeadTree()->Height);
  // A group spans its children and the line between them.
  THeadTreeNode* a = Leaf(0)->Host;
  EXPECT_EQ(a->Width, Leaf(0)->Width + 1 + Leaf(1)->Width);
  EXPECT_EQ(Grid->RowHeights(0), Grid->HeadTree()->Height - 1);  // with 3D titles
}

TEST_F(TitleTreeTest, ALoneWordAndALoneColumn) {
  Captions({"A|B", "A", "C|D", "E", "F"});
  using V = std::vector<String>;
  EXPECT_EQ(Path(0), (V{"B", "A"}));
  EXPECT_EQ(Path(1), (V{"", "A"}));  // the leaf of a caption that was only the group's word
  EXPECT_EQ(Path(2), (V{"D", "C"}));  // one column, a group of its own
  EXPECT_EQ(Leaf(2)->Host->Children().size(), 1u);
}

// Under a group band the title button is the leaf's own part: pressed there it shows pressed
// only while the mouse stays below the band, and a press on the band is no press.
TEST_F(TitleTreeTest, ATitleButtonUnderABandIsTheLeafsPart) {
  Grid->ColumnDefValues()->Title()->SetTitleButton(true);
  int clicks = 0;
  Grid->OnTitleBtnClick = [&](TObject*, int, TColumnEh*) { ++clicks; };
  Captions({"Tour|Id", "Tour|Name", "Price", "Seats", "Rating"});
  const TRect name = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const int leafTop = name.Bottom - Leaf(1)->Height;
  const int x = (name.Left + name.Right) / 2;
  const TPoint onLeaf = Grid->ClientToScreen({x, (leafTop + name.Bottom) / 2});
  const TPoint onBand = Grid->ClientToScreen({x, (name.Top + leafTop) / 2});
  H.Press(onLeaf);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->PressedTitle(), Grid->Columns()->ColumnAt(1));
  H.MoveTo(onBand);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->PressedTitle(), nullptr);
  H.MoveTo(onLeaf);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->PressedTitle(), Grid->Columns()->ColumnAt(1));
  H.MoveTo(onBand);
  H.Release(onBand);
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 0);
  H.Click(onBand);
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 0);
  H.Click(onLeaf);
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
}

// Fitted columns are laid out before the title tree: after a resize the leaves and bands
// take the fitted widths, and the title is as high as the captions wrapped in those widths
// need (as high as a second layout of the same widths makes it).
TEST_F(TitleTreeTest, FittedColumnsGiveTheTreeItsWidths) {
  Grid->SetAutoFitColWidths(true);
  Captions({"Alpha Beta Gamma Delta Epsilon|Id", "Alpha Beta Gamma Delta Epsilon|Name", "Price", "Seats", "Rating"});
  for (const int width : {260, 700, 330}) {
    SCOPED_TRACE(width);
    Grid->SetBounds(0, 0, width, 380);
    H.RunUntilIdle();
    std::vector<int> widths;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
      widths.push_back(Grid->Columns()->ColumnAt(i)->Width());
      EXPECT_EQ(Leaf(i)->Width, widths.back()) << "leaf " << i;
    }
    THeadTreeNode* band = Leaf(0)->Host;
    ASSERT_EQ(band, Leaf(1)->Host);
    EXPECT_EQ(band->Width, widths[0] + 1 + widths[1]);
    const int title = Grid->RowHeights(0), tree = Grid->HeadTree()->Height, bandHeight = band->Height;
    Grid->RebuildLayout();
    for (int i = 0; i < Grid->Columns()->Count(); ++i) ASSERT_EQ(Grid->Columns()->ColumnAt(i)->Width(), widths[i]);
    EXPECT_EQ(Grid->HeadTree()->Height, tree);
    EXPECT_EQ(Leaf(0)->Host->Height, bandHeight);
    EXPECT_EQ(Grid->RowHeights(0), title);
  }
}

TEST(HeadTreeNode, RingAndErrors) {
  THeadTreeNode root("Root", 0, 10);
  THeadTreeNode* a = root.AppendChild(&root, "a", 10, 20);
  THeadTreeNode* b = root.AppendChild(&root, "b", 20, 20);
  THeadTreeNode* c = root.InsertSibling(b, "c", 30, 20);
  EXPECT_EQ(a->Next, b);
  EXPECT_EQ(b->Next, c);
  EXPECT_EQ(c->Next, a);  // the ring closes on the first child
  EXPECT_EQ(c->Host, &root);
  EXPECT_EQ(c->NodeDepth(), 1);
  THeadTreeNode stranger;
  try {
    root.InsertSibling(&stranger, "x", 1, 1);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Node not in Tree");
  }
  try {
    root.GroupSiblings(c, a, 5, "g");  // a does not follow c before the ring closes
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ATo not in level");
  }
  b->VLineWidth = c->VLineWidth = 1;
  THeadTreeNode* g = root.GroupSiblings(b, c, 5, "g");
  EXPECT_EQ(g->Width, 20 + 1 + 30);
  EXPECT_EQ(b->Height, 15);
  EXPECT_EQ(b->Host, g);
  EXPECT_EQ(a->Next, g);
  EXPECT_EQ(g->Next, a);
  EXPECT_EQ(c->Next, b);
  EXPECT_TRUE(root.Child->ContainsNode(c));
  EXPECT_EQ(c->NodeDepth(), 2);
  int count = 0;
  root.ForEachNode([&](THeadTreeNode*) { ++count; });
  EXPECT_EQ(count, 4);
}

TEST_F(TitleTreeTest, GroupBandsArePainted) {
  Captions({"Tour|Id", "Tour|Name", "Money|Price", "Seats", "Rating"});
  if (const char* keep = std::getenv("EH_GRID_TITLES_PNG")) H.SaveScreen(keep);
  // The band over the first two columns is drawn in the face colour with its caption.
  const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  const int bandY = id.Top + Leaf(0)->Host->Height / 2;
  bool ink = false;
  for (int x = id.Left + 2; x < id.Right; ++x)
    if (H.Pixel(Grid->ClientToScreen({x, bandY})) != H.Pixel(Grid->ClientToScreen({id.Left + 2, bandY}))) ink = true;
  const TRect name = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  for (int x = name.Left; x < name.Right - 2; ++x)
    if (H.Pixel(Grid->ClientToScreen({x, bandY})) != H.Pixel(Grid->ClientToScreen({id.Left + 2, bandY}))) ink = true;
  EXPECT_TRUE(ink) << "the caption \"Tour\" is written on the band";
  // All columns fit: no horizontal bar.
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_HSCROLL, bar));
  EXPECT_NE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
}

// A band is framed as a title cell is: raised, with its lower and right sides in the button
// shadow; flat, with those sides in the band's own colour.
TEST_F(TitleTreeTest, GroupBandsAreFramedAsTheTitleCells) {
  Captions({"Tour|Id", "Tour|Name", "Money|Price", "Seats", "Rating"});
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "raised");
    Grid->SetFlat(flat);
    H.RunUntilIdle();
    const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
    const TRect name = Grid->CellRect(Grid->DataToRawColumn(1), 0);
    auto at = [&](int X, int Y) { return H.Pixel(Grid->ClientToScreen({X, Y})); };
    const std::uint32_t face = static_cast<std::uint32_t>(ColorToRGB(Grid->FixedColor()));
    const std::uint32_t lower = flat ? face : static_cast<std::uint32_t>(ColorToRGB(clBtnShadow));
    // The band "Tour" ends one pixel above the row line over its leaves, and at the right
    // edge of the column "Name".
    const int bandBottom = id.Bottom - Leaf(0)->Height - 1;
    const int bandTop = bandBottom + 1 - Leaf(0)->Host->Height;
    EXPECT_EQ(at(id.Left + 3, bandBottom - 1), lower);
    EXPECT_EQ(at(name.Right - 1, std::max(0, (bandTop + bandBottom) / 2)), lower);
  }
}

// A band's caption is centred over the columns it spans, also when the grid is mirrored and
// the columns stand in the other order.
TEST_F(TitleTreeTest, GroupBandCaptionsAreCentredOverTheirColumnsBothWays) {
  Captions({"Tour|Id", "Tour|Name", "Money|Price", "Seats", "Rating"});
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    Grid->SetBiDiMode(mode);
    H.RunUntilIdle();
    const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
    const TRect name = Grid->CellRect(Grid->DataToRawColumn(1), 0);
    const int left = std::min(id.Left, name.Left), right = std::max(id.Right, name.Right);
    // The band stands on the leaf's caption: its rows but the frame's.
    const int bandBottom = id.Bottom - Leaf(0)->Height - 2, bandTop = bandBottom - Leaf(0)->Host->Height + 4;
    const std::uint32_t face = H.Pixel(Grid->ClientToScreen({left + 3, id.Top + 3}));
    int first = -1, last = -1;
    for (int x = left + 3; x < right - 3; ++x) {
      // Letters mark some rows of the band, the grid's lines between the cells all of them.
      int marked = 0;
      for (int y = bandTop; y < bandBottom; ++y) marked += H.Pixel(Grid->ClientToScreen({x, y})) != face ? 1 : 0;
      if (marked == 0 || marked == bandBottom - bandTop) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << mode;
    EXPECT_LE(std::abs((first + last) / 2 - (left + right) / 2), 3) << mode;
    if (const char* keep = std::getenv("EH_GRID_KEEP_PNG"); keep != nullptr && mode == bdRightToLeft)
      H.SaveScreen(String(keep) + "-rtl-titles.png");
  }
}

// A group caption wider than its band is wrapped over the lines the band was made high for,
// not written on one line and cut.
TEST_F(TitleTreeTest, ALongGroupCaptionWrapsInItsBand) {
  Grid->Columns()->ColumnAt(2)->SetWidth(44);
  Captions({"Id", "Name", "Alpha Beta Gamma Delta|Price", "Seats", "Rating"});
  THeadTreeNode* band = Leaf(2)->Host;
  ASSERT_NE(band, Grid->HeadTree());
  const TRect price = Grid->CellRect(Grid->DataToRawColumn(2), 0);
  const int bandBottom = price.Bottom - Leaf(2)->Height - 2, bandTop = bandBottom - band->Height + 4;
  const std::uint32_t face = H.Pixel(Grid->ClientToScreen({price.Left + 3, bandTop + 1}));
  int first = -1, last = -1;
  for (int y = bandTop; y < bandBottom; ++y)
    for (int x = price.Left + 3; x < price.Right - 3; ++x)
      if (H.Pixel(Grid->ClientToScreen({x, y})) != face) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  ASSERT_GE(first, 0) << "the caption is written on the band";
  // Four words, one or two on a line: the letters reach over more than half the band.
  EXPECT_GT(last - first, band->Height / 2) << "ink from " << first << " to " << last << " in a band "
                                            << band->Height << " high";
}

// A band's frame is raised, and sunken while the column under it is selected, as the title
// cell's own frame is.
TEST_F(TitleTreeTest, ABandsFrameSinksWhileItsColumnIsSelected) {
  Captions({"Tour|Id", "Tour|Name", "Money|Price", "Seats", "Rating"});
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  H.RunUntilIdle();
  const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  const int bandY = id.Bottom - Leaf(0)->Height - Leaf(0)->Host->Height / 2;
  const int bandBottom = id.Bottom - Leaf(0)->Height - 1;  // the row line lies under it
  auto rgb = [](TColor C) { return static_cast<std::uint32_t>(ColorToRGB(C)); };
  auto at = [&](int X, int Y) { return H.Pixel(Grid->ClientToScreen({X, Y})); };
  EXPECT_EQ(at(id.Left, bandY), rgb(clBtnHighlight));
  EXPECT_EQ(at(id.Left + 8, bandBottom - 1), rgb(clBtnShadow));
  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(0), false);
  Grid->Invalidate();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionColumns);
  EXPECT_EQ(at(id.Left, bandY), rgb(clBtnShadow));
  EXPECT_EQ(at(id.Left + 8, bandBottom - 1), rgb(clBtnHighlight));
}

// A selected column's band takes the selected fixed-cell colours the grid's style gives, as
// the column's title does.
TEST_F(TitleTreeTest, ASelectedBandTakesTheStylesColours) {
  class TRedTitles : public TDBGridEhStyle {
  public:
    bool HighlightFixedCell(TCustomDBGridEh* Grid, TFixedCellKindEh Kind, bool Selected, TFont* AFont,
                            TColor& Color) override {
      if (Selected && Kind == fckTitle) {
        Color = clRed;
        AFont->SetColor(clYellow);
        return true;
      }
      return TDBGridEhStyle::HighlightFixedCell(Grid, Kind, Selected, AFont, Color);
    }
  } style;
  Captions({"Tour|Id", "Tour|Name", "Money|Price", "Seats", "Rating"});
  Grid->SetStyle(&style);
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(0), false);
  Grid->Invalidate();
  H.RunUntilIdle();
  const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  const int bandY = id.Bottom - Leaf(0)->Height - Leaf(0)->Host->Height / 2;
  const auto red = static_cast<std::uint32_t>(ColorToRGB(clRed));
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({id.Left + 3, bandY})), red);
  // The title's own part under the band has the same colours.
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({id.Left + 3, id.Bottom - 3})), red);
  Grid->SetStyle(nullptr);
}

// In the themed look a band takes the theme's header face, as the title cells do, and no
// frame of its own.
TEST_F(TitleTreeTest, AThemedBandTakesTheHeaderFace) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoColLines, dgoRowLines});
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxFixed3D});
  Captions({"Tour|Id", "Tour|Name", "Money|Price", "Seats", "Rating"});
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } restore;
  Grid->Invalidate();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->ThemedLook());
  const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  const int bandTop = id.Bottom - Leaf(0)->Height - Leaf(0)->Host->Height;
  auto at = [&](int X, int Y) { return H.Pixel(Grid->ClientToScreen({X, Y})); };
  auto brightness = [](std::uint32_t p) { return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF); };
  const auto fixed = static_cast<std::uint32_t>(ColorToRGB(Grid->FixedColor()));
  // Left of the caption: the header face, lighter at the band's top than the plain face.
  const int y = std::max(id.Top, bandTop) + 2;
  EXPECT_NE(at(id.Left + 3, y), fixed);
  EXPECT_GT(brightness(at(id.Left + 3, y)), brightness(fixed));
  EXPECT_NE(at(id.Left, y + 2), static_cast<std::uint32_t>(ColorToRGB(clBtnHighlight)));
}

// A band over the last frozen column covers the line at its right while the columns beside
// it are in place, but leaves that line to the grid once they have scrolled away.
TEST_F(TitleTreeTest, ABandKeepsTheFrozenColumnsLineWhenScrolled) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(200);
  Grid->SetFrozenCols(1);
  Captions({"Tour|Id", "Tour|Name", "Tour|Price", "Seats", "Rating"});
  const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  const int bandY = id.Bottom - Leaf(0)->Height - Leaf(0)->Host->Height / 2;
  auto at = [&](int X, int Y) { return H.Pixel(Grid->ClientToScreen({X, Y})); };
  const std::uint32_t face = at(id.Left + 3, bandY);
  EXPECT_EQ(at(id.Right, bandY), face);  // the band runs on over the line
  Grid->SetLeftCol(Grid->FixedCols() + 1);
  H.RunUntilIdle();
  ASSERT_GT(Grid->LeftCol(), Grid->FixedCols());
  EXPECT_EQ(at(id.Left + 3, bandY), face);
  EXPECT_NE(at(id.Right, bandY), face);
}

}  // namespace
