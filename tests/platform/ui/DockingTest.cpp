#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Docking.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

constexpr int kGrabber = TDockTree::GrabberSize;
constexpr int kSplitter = TDockTree::SplitterSize;

// A main form with a dock site along its left edge, and two dockable tool windows that
// float beside it, as the report designer has them.
class DockingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->ResetTerminated();
    Main->SetName("Main");
    Site = MakeSite(Main.get(), "LeftSite");
    Inspector = MakeTool("Inspector", "属性", Bounds(650, 100, 200, 160));
    Tree = MakeTool("ReportTree", "报表树", Bounds(650, 300, 200, 160));
    Main->Show();
    Inspector->Show();
    Tree->Show();
    H.RunUntilIdle();
  }

  TPanel* MakeSite(TForm* Owner, const char* Name) {
    auto* site = new TPanel(Owner);
    site->SetName(Name);
    site->SetCaption("");
    site->SetBounds(0, 0, 200, 300);
    site->SetAlign(alLeft);
    site->SetParent(Owner);
    site->SetDockSite(true);
    site->SetUseDockManager(true);
    return site;
  }

  TForm* MakeTool(const char* Name, const char* Caption, TRect R) {
    auto* f = new TForm(Main.get());
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetBorderStyle(bsSizeToolWin);
    f->SetPosition(poDesigned);
    f->SetBoundsRect(R);
    f->SetDragKind(dkDock);
    auto* edit = new TEdit(f);
    edit->SetParent(f);
    edit->SetBounds(4, 4, 100, 22);
    return f;
  }

  TPoint CaptionPoint(TForm* F) {
    TRect r;
    GetWindowRect(F->Handle(), r);
    return {r.Left + 40, r.Top + 8};
  }

  TPoint SiteCenter() { return Site->ClientToScreen({Site->ClientWidth() / 2, Site->ClientHeight() / 2}); }

  THarness H;
  std::unique_ptr<TForm> Main = MakeTestForm(Rect(100, 100, 600, 400));
  TPanel* Site = nullptr;
  TForm* Inspector = nullptr;
  TForm* Tree = nullptr;
};

TEST_F(DockingTest, DockedClientsShareTheSiteUnderTheirGrabbers) {
  ASSERT_TRUE(Inspector->ManualDock(Site));
  H.RunUntilIdle();
  EXPECT_EQ(Inspector->HostDockSite(), Site);
  EXPECT_EQ(Inspector->Parent(), Site);
  EXPECT_FALSE(Inspector->Floating());
  EXPECT_EQ(Site->DockClientCount(), 1);
  TRect client = Site->ClientRect();
  EXPECT_EQ(Inspector->BoundsRect(), Rect(client.Left, client.Top + kGrabber, client.Right, client.Bottom));
  // Docked, the form is a plain child window: no caption, no frame.
  EXPECT_EQ(GetWindowLong(Inspector->Handle(), GWL_STYLE) & WS_CAPTION, 0u);

  ASSERT_TRUE(Tree->ManualDock(Site, Inspector, alBottom));
  H.RunUntilIdle();
  int half = (client.Height() - kSplitter) / 2;
  EXPECT_EQ(Inspector->Top(), kGrabber);
  EXPECT_EQ(Inspector->Height(), half - kGrabber);
  EXPECT_EQ(Tree->Top(), half + kSplitter + kGrabber);
  EXPECT_EQ(Tree->BoundsRect().Bottom, client.Bottom);
  EXPECT_EQ(Site->DockManager()->GrabberRect(Tree).Top, half + kSplitter);

  // Beside it on the right: the tree's half splits into a row.
  auto* third = MakeTool("Data", "数据树", Bounds(650, 500, 150, 100));
  ASSERT_TRUE(third->ManualDock(Site, Tree, alRight));
  H.RunUntilIdle();
  EXPECT_EQ(third->Top(), Tree->Top());
  EXPECT_EQ(third->Left(), Tree->BoundsRect().Right + kSplitter);

  // Floating again, the form is a window of its own where it is put.
  ASSERT_TRUE(Tree->ManualFloat(Bounds(700, 320, 220, 150)));
  H.RunUntilIdle();
  EXPECT_EQ(Tree->HostDockSite(), nullptr);
  EXPECT_EQ(Tree->Parent(), nullptr);
  EXPECT_TRUE(Tree->Floating());
  EXPECT_EQ(Tree->BoundsRect(), Bounds(700, 320, 220, 150));
  EXPECT_NE(GetWindowLong(Tree->Handle(), GWL_STYLE) & WS_CAPTION, 0u);
  EXPECT_EQ(Site->DockClientCount(), 2);
  EXPECT_EQ(third->Left(), 0);  // the row of one gave way to the one left
}

TEST_F(DockingTest, ACaptionDraggedOverTheSiteDocksAndTheGrabberDragsItOut) {
  TRect outline;
  Site->OnDockOver = [&](TObject*, TDragDockObject* Source, int, int, TDragState, bool&) { outline = Source->DockRect(); };
  H.Drag(CaptionPoint(Inspector), SiteCenter());
  H.RunUntilIdle();
  EXPECT_EQ(Inspector->HostDockSite(), Site);
  TPoint origin = Site->ClientToScreen({0, 0});
  EXPECT_EQ(outline, Bounds(origin.X, origin.Y, Site->ClientWidth(), Site->ClientHeight()));

  // The grabber drags it out; dropped where no site is, it floats there.
  TRect grabber = Site->DockManager()->GrabberRect(Inspector);
  TPoint from = Site->ClientToScreen({grabber.Left + 30, grabber.Top + 5});
  TPoint to{800, 600};
  H.Drag(from, to);
  H.RunUntilIdle();
  EXPECT_EQ(Inspector->HostDockSite(), nullptr);
  EXPECT_TRUE(Inspector->Floating());
  EXPECT_EQ(Inspector->Left(), to.X - 30);
  EXPECT_EQ(Inspector->Top(), to.Y - 5);
  EXPECT_EQ(Site->DockClientCount(), 0);
}

TEST_F(DockingTest, ADragThatTheSiteRefusesFloatsAndARefusedUndockStays) {
  Site->OnDockOver = [](TObject*, TDragDockObject*, int, int, TDragState, bool& Accept) { Accept = false; };
  TPoint from = CaptionPoint(Inspector);
  TRect before = Inspector->BoundsRect();
  H.Drag(from, SiteCenter());
  H.RunUntilIdle();
  EXPECT_EQ(Inspector->HostDockSite(), nullptr);
  // Moved as the mouse moved, like a window dragged by its caption.
  EXPECT_EQ(Inspector->Left() - before.Left, SiteCenter().X - from.X);

  Site->OnDockOver = nullptr;
  ASSERT_TRUE(Tree->ManualDock(Site));
  int asked = 0;
  Site->OnUnDock = [&](TObject*, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    ++asked;
    EXPECT_EQ(Client, Tree);
    EXPECT_EQ(NewTarget, nullptr);
    Allow = false;
  };
  EXPECT_FALSE(Tree->ManualFloat(Bounds(700, 300, 200, 150)));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Tree->HostDockSite(), Site);
}

TEST_F(DockingTest, TheGrabbersButtonClosesAndTheBorderResizes) {
  Inspector->ManualDock(Site);
  Tree->ManualDock(Site, Inspector, alBottom);
  H.RunUntilIdle();
  // The border between the two follows the mouse.
  int border = Inspector->BoundsRect().Bottom + kSplitter / 2;
  int oldHeight = Inspector->Height();
  H.Drag(Site->ClientToScreen({50, border}), Site->ClientToScreen({50, border + 30}));
  H.RunUntilIdle();
  EXPECT_NEAR(Inspector->Height(), oldHeight + 30, 1);
  EXPECT_EQ(Tree->Top(), Inspector->BoundsRect().Bottom + kSplitter + kGrabber);

  TRect close = Site->DockManager()->CloseButtonRect(Inspector);
  H.Click(Site->ClientToScreen({(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(Inspector->Visible());
  EXPECT_EQ(Inspector->HostDockSite(), Site);  // still docked, only hidden
  EXPECT_EQ(Tree->Top(), kGrabber);            // the other takes the whole site
  Inspector->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Inspector->Top(), kGrabber);
  EXPECT_GT(Tree->Top(), Inspector->BoundsRect().Bottom);
}

TEST_F(DockingTest, TheLayoutIsStoredByNamesAndRestored) {
  Inspector->ManualDock(Site);
  Tree->ManualDock(Site, Inspector, alRight);
  H.RunUntilIdle();
  TRect inspectorAt = Inspector->BoundsRect(), treeAt = Tree->BoundsRect();
  TMemoryStream stream;
  Site->DockManager()->SaveToStream(&stream);

  // Both float; the stored layout brings them back side by side.
  Inspector->ManualFloat(Bounds(650, 100, 200, 160));
  Tree->ManualFloat(Bounds(650, 300, 200, 160));
  stream.SetPosition(0);
  Site->DockManager()->LoadFromStream(&stream);
  H.RunUntilIdle();
  EXPECT_EQ(Inspector->HostDockSite(), Site);
  EXPECT_EQ(Tree->HostDockSite(), Site);
  EXPECT_EQ(Inspector->BoundsRect(), inspectorAt);
  EXPECT_EQ(Tree->BoundsRect(), treeAt);

  // A layout naming a control that is gone keeps the rest.
  Tree->SetName("Renamed");
  Tree->ManualFloat(Bounds(650, 300, 200, 160));
  stream.SetPosition(0);
  Site->DockManager()->LoadFromStream(&stream);
  H.RunUntilIdle();
  EXPECT_EQ(Tree->HostDockSite(), nullptr);
  EXPECT_EQ(Inspector->BoundsRect(), Rect(0, kGrabber, Site->ClientWidth(), Site->ClientHeight()));

  // Damaged bytes: an error, and the site as it was.
  for (const String& bad : {String("XXXX"), String("TDT1\x01\x07", 6), String("TDT1\x01\x01\x00", 7) + String(8, '\0') + String("\xff\xff\xff\x7f", 4)}) {
    TMemoryStream damaged;
    damaged.WriteString(bad);
    damaged.SetPosition(0);
    EXPECT_THROW(Site->DockManager()->LoadFromStream(&damaged), EStreamError);
    EXPECT_EQ(Inspector->HostDockSite(), Site);
  }
}

TEST_F(DockingTest, AControlThatIsNoFormFloatsInAToolWindowThatGoesWhenItLeaves) {
  auto* panel = new TPanel(Main.get());
  panel->SetName("Palette");
  panel->SetCaption("Palette");
  panel->SetDragKind(dkDock);
  panel->ManualDock(Site);
  ASSERT_TRUE(panel->ManualFloat(Bounds(700, 450, 120, 80)));
  H.RunUntilIdle();
  auto* host = dynamic_cast<TCustomDockForm*>(panel->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(panel->Floating());
  EXPECT_EQ(host->BoundsRect(), Bounds(700, 450, 120, 80));
  EXPECT_EQ(panel->Align(), alClient);
  TObjectRef hostRef(host);
  ASSERT_TRUE(panel->ManualDock(Site));
  H.RunUntilIdle();
  EXPECT_FALSE(hostRef.Alive());  // released once empty
  EXPECT_EQ(panel->HostDockSite(), Site);
}

TEST_F(DockingTest, AFreedClientLeavesTheSite) {
  Inspector->ManualDock(Site);
  Tree->ManualDock(Site, Inspector, alBottom);
  H.RunUntilIdle();
  delete Inspector;
  H.RunUntilIdle();
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Tree->Top(), kGrabber);
  Site->Repaint();
  H.RunUntilIdle();
}

// An auto-sized site is as wide as the clients it holds: it grows to one that comes in or is
// set wider, follows its only client both ways, gives way to no size set by hand, and takes
// no room once empty.
TEST_F(DockingTest, AnAutoSizedSiteFitsItsClientsAsTheyComeResizeAndLeave) {
  Site->SetAutoSize(true);
  EXPECT_EQ(Site->Width(), 0) << "empty, the site takes no room";

  // A floating window comes in with its size; where it floated does not count.
  ASSERT_TRUE(Inspector->ManualDock(Site));
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 200);
  Tree->SetWidth(260);
  ASSERT_TRUE(Tree->ManualDock(Site, Inspector, alBottom));
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 260);
  EXPECT_EQ(Inspector->Width(), 260) << "the clients share the wider site";
  Inspector->SetWidth(300);
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 300);
  EXPECT_EQ(Tree->Width(), 300);

  // A width set by hand gives way to the clients; with auto-size off it holds, and stays
  // once it is on again, the clients having taken it.
  Site->SetWidth(120);
  EXPECT_EQ(Site->Width(), 300);
  Site->SetAutoSize(false);
  Site->SetWidth(120);
  Site->SetAutoSize(true);
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 120);
  EXPECT_EQ(Inspector->Width(), 120);

  // One client left: the site follows it narrower too.
  TMemoryStream layout;
  Site->DockManager()->SaveToStream(&layout);
  ASSERT_TRUE(Tree->ManualFloat(Bounds(650, 300, 200, 160)));
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 120);
  Inspector->SetWidth(90);
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 90);
  ASSERT_TRUE(Inspector->ManualFloat(Bounds(650, 100, 170, 160)));
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 0);

  // A stored layout brings floating windows back with their sizes, not their places.
  layout.SetPosition(0);
  Site->DockManager()->LoadFromStream(&layout);
  H.RunUntilIdle();
  ASSERT_EQ(Inspector->HostDockSite(), Site);
  ASSERT_EQ(Tree->HostDockSite(), Site);
  EXPECT_EQ(Site->Width(), 200);

  // Without auto-size the site keeps its width when its clients leave.
  Site->SetAutoSize(false);
  Inspector->ManualFloat(Bounds(650, 100, 200, 160));
  Tree->ManualFloat(Bounds(650, 300, 200, 160));
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 200);
}

// A docking by the program reaches the site as a drop does, with the place asked for; an
// old site that refuses to let the client go keeps it, and the new site hears nothing.
TEST_F(DockingTest, ADockingByTheProgramIsTheSitesDrop) {
  std::vector<std::tuple<TControl*, TControl*, TAlign>> drops;
  Site->OnDockDrop = [&](TObject*, TDragDockObject* Source, int, int) {
    drops.emplace_back(Source->Control(), Source->DropOnControl(), Source->DropAlign());
  };
  ASSERT_TRUE(Inspector->ManualDock(Site));
  ASSERT_TRUE(Tree->ManualDock(Site, Inspector, alRight));
  H.RunUntilIdle();
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0], std::make_tuple(static_cast<TControl*>(Inspector), static_cast<TControl*>(nullptr), alNone));
  EXPECT_EQ(drops[1], std::make_tuple(static_cast<TControl*>(Tree), static_cast<TControl*>(Inspector), alRight));
  EXPECT_LT(Inspector->Left(), Tree->Left()) << "side by side, as asked";

  TPanel* other = MakeSite(Main.get(), "OtherSite");
  bool otherDropped = false;
  other->OnDockDrop = [&](TObject*, TDragDockObject*, int, int) { otherDropped = true; };
  Site->OnUnDock = [](TObject*, TControl*, TWinControl*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(Tree->ManualDock(other));
  EXPECT_EQ(Tree->HostDockSite(), Site);
  EXPECT_FALSE(otherDropped);
  EXPECT_THROW(Site->ManualDock(Site), EInvalidOperation);
}

// A client hidden while another stays shown comes back into the room the site has then; a
// client that was the only one shown comes back with its own size.
TEST_F(DockingTest, AClientShownAgainTakesTheRoomTheSiteHas) {
  Site->SetAutoSize(true);
  ASSERT_TRUE(Inspector->ManualDock(Site));
  ASSERT_TRUE(Tree->ManualDock(Site, Inspector, alBottom));
  H.RunUntilIdle();
  ASSERT_EQ(Site->Width(), 200);
  Tree->Hide();
  H.RunUntilIdle();
  Site->SetAutoSize(false);
  Site->SetWidth(150);
  Site->SetAutoSize(true);
  H.RunUntilIdle();
  ASSERT_EQ(Inspector->Width(), 150);
  Tree->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 150);
  EXPECT_EQ(Tree->Width(), 150);

  // Both hidden, the site takes no room; the first shown again brings its own width.
  Tree->Hide();
  Inspector->Hide();
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 0);
  Inspector->SetWidth(180);
  Inspector->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Site->Width(), 180);
}

// A panel fits its children's far edges and its frame, across its alignment only.
TEST(PanelAutoSizeTest, APanelFitsItsChildrenAcrossItsAlignment) {
  THarness h;
  std::unique_ptr<TForm> form = MakeTestForm(Rect(100, 100, 600, 500));
  auto* holder = new TPanel(form.get());
  holder->SetBevelOuter(bvNone);
  holder->SetBounds(0, 0, 400, 300);
  holder->SetParent(form.get());
  form->Show();
  h.RunUntilIdle();
  struct Case {
    TAlign Align;
    int Width, Height;  // with one child at (10, 5, 60 x 30) and a raised bevel of 1
  } cases[] = {
      {alNone, 71, 36},
      {alLeft, 71, 300},
      {alRight, 71, 300},
      {alTop, 400, 36},
      {alBottom, 400, 36},
      {alClient, 400, 300},
  };
  for (const Case& c : cases) {
    auto* panel = new TPanel(form.get());
    panel->SetBounds(20, 20, 150, 120);
    panel->SetParent(holder);
    panel->SetAlign(c.Align);
    auto* child = new TPanel(form.get());
    child->SetParent(panel);
    child->SetBounds(10, 5, 60, 30);
    const bool across = c.Align == alTop || c.Align == alBottom || c.Align == alClient;
    EXPECT_EQ(panel->Width(), across ? 400 : 150) << "off, nothing is fitted: " << c.Align;
    panel->SetAutoSize(true);
    h.RunUntilIdle();
    EXPECT_EQ(panel->Width(), c.Width) << c.Align;
    EXPECT_EQ(panel->Height(), c.Height) << c.Align;
    panel->Realign();
    EXPECT_EQ(panel->Width(), c.Width) << "the fit holds: " << c.Align;
    // A child that moves or grows takes the panel with it; a hidden one counts for nothing.
    child->SetBounds(20, 5, 80, 30);
    EXPECT_EQ(panel->Width(), c.Width == 71 ? 101 : c.Width) << c.Align;
    child->Hide();
    EXPECT_EQ(panel->Width(), c.Width == 71 ? 101 : c.Width) << "nothing to show: the size stays, " << c.Align;
    delete panel;
  }

  // A dock site with nothing docked takes no room.
  auto* site = new TPanel(form.get());
  site->SetParent(holder);
  site->SetBevelOuter(bvNone);
  site->SetBounds(0, 0, 80, 300);
  site->SetDockSite(true);
  site->SetUseDockManager(true);
  site->SetAutoSize(true);
  EXPECT_EQ(site->Width(), 0);
  EXPECT_EQ(site->Height(), 0);
}

}  // namespace
