// Docking toolbars: rows in docks, dragging within a dock and off it, floating windows
// docking again, and the store of their placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "report/preview/frxDock.h"

namespace {

class DockTest : public ::testing::Test {
protected:
  THarness H;
  TForm* Form = nullptr;
  TfrxDock* TopDock = nullptr;
  TfrxDock* LeftDock = nullptr;
  TfrxDock* BottomDock = nullptr;

  void SetUp() override {
    Form = new TForm(Application);
    Form->SetName("DesignerForm");
    Form->SetBounds(50, 50, 700, 500);
    BottomDock = MakeDock("BottomDock", alBottom);
    LeftDock = MakeDock("LeftDock", alLeft);
    TopDock = MakeDock("TopDock", alTop);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override { delete Form; }

  // A dock site on the designer form, as the designer makes them.
  TfrxDockSite* MakeSite(const char* Name, TWinControl* Parent = nullptr) {
    auto* site = new TfrxDockSite(Form);
    site->SetName(Name);
    site->SetParent(Parent != nullptr ? Parent : Form);
    return site;
  }
  // A tool window of the designer form, shown floating at Bounds.
  TForm* MakeToolWindow(const char* Name, const TRect& Bounds) {
    auto* f = new TForm(Form);
    f->SetName(Name);
    f->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    f->Show();
    return f;
  }
  TfrxDock* MakeDock(const char* Name, TAlign Align) {
    auto* d = new TfrxDock(Form);
    d->SetName(Name);
    d->SetParent(Form);
    d->SetAlign(Align);
    d->AdjustBounds();
    return d;
  }

  // A toolbar of three 23-pixel buttons.
  TfrxToolBar* MakeBar(const char* Name) {
    auto* t = new TfrxToolBar(Form);
    t->SetName(Name);
    t->SetCaption(Name);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TSpeedButton(Form);
      b->SetParent(t);
      b->SetBounds(8 + i * 23, 0, 23, 22);
    }
    return t;
  }

  TPoint OnDragBox(TfrxToolBar* T) { return T->DragBox()->ClientToScreen({3, 3}); }
};

}  // namespace

TEST_F(DockTest, ToolbarsTakeRowsAndEmptiedRowsClose) {
  EXPECT_EQ(TopDock->Height(), 1);
  TfrxToolBar* a = MakeBar("ToolBar1");
  TfrxToolBar* b = MakeBar("ToolBar2");
  a->DockTo(TopDock);
  b->DockTo(TopDock);
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(b->Top(), 26);
  EXPECT_EQ(TopDock->Height(), 53);
  // Buttons laid along the toolbar behind its drag box: 8 + 3 x 23 + 4.
  EXPECT_EQ(a->Width(), 81);
  // The first row empties: the second moves in.
  a->SetParent(nullptr);
  TopDock->AdjustBounds();
  EXPECT_EQ(b->Top(), 0);
  EXPECT_EQ(TopDock->Height(), 27);
  b->SetParent(nullptr);
  TopDock->AdjustBounds();
  EXPECT_EQ(TopDock->Height(), 1);
  delete a;
  delete b;

  // A bottom dock grows upward and keeps its bottom edge.
  int bottom = BottomDock->Top() + BottomDock->Height();
  TfrxToolBar* c = MakeBar("ToolBar3");
  c->DockTo(BottomDock);
  EXPECT_EQ(BottomDock->Height(), 27);
  EXPECT_EQ(BottomDock->Top() + BottomDock->Height(), bottom);
  EXPECT_EQ(c->Top(), 1);
  // A left dock stands the toolbar upright.
  TfrxToolBar* d = MakeBar("ToolBar4");
  d->DockTo(LeftDock);
  EXPECT_GT(d->Height(), d->Width());
  EXPECT_EQ(d->Height(), 8 + 3 * 22 + 4);
  EXPECT_EQ(LeftDock->Width(), 27);
  TfrxToolBar* e = MakeBar("ToolBar5");
  e->MakeFloat(300, 250);
  H.SaveScreen("/tmp/preview-docks.png");
}

TEST_F(DockTest, FarDocksTakeEachToolbarAsARowAsThickAsTheToolbarStandsThere) {
  // A right dock takes toolbars that have never stood upright: each one a row of its own
  // beyond the last, the dock as wide as its rows, its right edge in place.
  TfrxDock* right = MakeDock("RightDock", alRight);
  H.RunUntilIdle();
  const int rightEdge = right->Left() + right->Width();
  TfrxToolBar* a = MakeBar("ToolBar1");
  TfrxToolBar* b = MakeBar("ToolBar2");
  ASSERT_GT(a->Width(), 26);
  a->DockTo(right);
  b->DockTo(right);
  EXPECT_EQ(right->Width(), 53);
  EXPECT_EQ(right->Left() + right->Width(), rightEdge);
  EXPECT_EQ(b->Left(), 1);
  EXPECT_EQ(a->Left(), 27);
  EXPECT_GT(a->Height(), a->Width());
  // A toolbar standing upright in a left dock lies down in the bottom dock, one row high.
  TfrxToolBar* c = MakeBar("ToolBar3");
  c->DockTo(LeftDock);
  ASSERT_GT(c->Height(), c->Width());
  const int bottomEdge = BottomDock->Top() + BottomDock->Height();
  c->DockTo(BottomDock);
  EXPECT_EQ(BottomDock->Height(), 27);
  EXPECT_EQ(BottomDock->Top() + BottomDock->Height(), bottomEdge);
  EXPECT_EQ(c->Top(), 1);
  EXPECT_GT(c->Width(), c->Height());
  EXPECT_EQ(LeftDock->Width(), 1);
}

TEST_F(DockTest, TurningAToolbarKeepsItsButtonsFromStretchingAlongIt) {
  // Between an upright place (a left dock) and a lying one (floating, the top dock) the
  // buttons keep their own extent along the toolbar; only across it do they fill it. The
  // toolbar stays as long as what it shows and 4 pixels.
  TfrxToolBar* t = MakeBar("ToolBar1");
  auto check = [t](bool Horizontal) {
    int shown = 0, widest = 0;
    for (int i = 0; i < t->ControlCount(); ++i) {
      TControl* c = t->Controls(i);
      if (!c->Visible()) continue;
      const int extent = Horizontal ? c->Width() : c->Height();
      shown += extent;
      if (c != t->DragBox()) widest = std::max(widest, extent);
    }
    EXPECT_LE(widest, 24);
    EXPECT_EQ(Horizontal ? t->Width() : t->Height(), shown + 4);
  };
  t->DockTo(LeftDock);
  ASSERT_EQ(t->Height(), 8 + 3 * 22 + 4);
  t->MakeFloat(300, 200);
  H.RunUntilIdle();
  check(true);
  EXPECT_EQ(t->FloatWindow()->ClientWidth(), t->Width() + 6);
  t->DockTo(LeftDock);
  check(false);
  t->DockTo(TopDock);
  check(true);
  EXPECT_EQ(TopDock->Height(), 27);
}

TEST_F(DockTest, AWideControlStoodUprightLiesDownAgainAtItsOwnWidth) {
  // A box on a toolbar (the designer's font and size boxes) is as narrow as the toolbar
  // while it stands upright in a side dock; lying down again, floating or in the top dock,
  // it is as wide as it was.
  TfrxToolBar* t = MakeBar("ToolBar1");
  auto* box = new TPanel(Form);
  box->SetParent(t);
  box->SetBounds(80, 0, 120, 22);
  t->DockTo(TopDock);
  ASSERT_EQ(box->Width(), 120);
  t->DockTo(LeftDock);
  EXPECT_LT(box->Width(), 30);
  t->MakeFloat(300, 200);
  H.RunUntilIdle();
  EXPECT_EQ(box->Width(), 120);
  t->DockTo(LeftDock);
  t->DockTo(TopDock);
  EXPECT_EQ(box->Width(), 120);
  EXPECT_EQ(t->Width(), 8 + 3 * 23 + 120 + 4);
}

TEST_F(DockTest, DraggingPastTheDockStartFloatsTheToolbar) {
  struct TCase {
    int Dx;
    bool CanFloat, Floats;
  };
  const TCase cases[] = {{-20, true, false}, {-21, true, true}, {-21, false, false}, {-60, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dx);
    TfrxToolBar* t = MakeBar("Moving");
    t->SetCanFloat(c.CanFloat);
    t->DockTo(TopDock);
    H.RunUntilIdle();
    TPoint p = OnDragBox(t);
    H.Drag(p, {p.X + c.Dx, p.Y}, 1);
    H.RunUntilIdle();
    EXPECT_EQ(t->Floating(), c.Floats);
    EXPECT_EQ(t->FloatWindow() != nullptr, c.Floats);
    if (c.Floats) {
      EXPECT_TRUE(t->FloatWindow()->Visible());
      EXPECT_EQ(t->Parent(), t->FloatWindow());
      EXPECT_EQ(t->FloatWindow()->ClientWidth(), t->Width() + 6);
      EXPECT_EQ(TopDock->Height(), 1);
    } else {
      EXPECT_EQ(t->Parent(), TopDock);
      EXPECT_EQ(t->Left(), 0);
    }
    delete t;
    TopDock->AdjustBounds();
  }
}

TEST_F(DockTest, AToolbarIsPushedOutOfItsNeighbourAndMovesRowByRow) {
  TfrxToolBar* a = MakeBar("ToolBar1");
  TfrxToolBar* b = MakeBar("ToolBar2");
  a->DockTo(TopDock);
  b->DockTo(TopDock);
  ASSERT_TRUE(b->MoveTo(200, 0));
  EXPECT_EQ(b->Top(), 0);
  EXPECT_EQ(TopDock->Height(), 27);
  // Onto the other toolbar: pushed to its far end.
  ASSERT_TRUE(b->MoveTo(60, 0));
  EXPECT_EQ(b->Left(), a->Left() + a->Width());
  // A drag down by less than a row does nothing; a whole row moves it.
  H.RunUntilIdle();
  TPoint p = OnDragBox(b);
  H.Drag(p, {p.X, p.Y + 20}, 1);
  H.RunUntilIdle();
  EXPECT_EQ(b->Top(), 0);
  p = OnDragBox(b);
  H.Drag(p, {p.X, p.Y + 27}, 1);
  H.RunUntilIdle();
  EXPECT_EQ(b->Top(), 26);
  EXPECT_EQ(TopDock->Height(), 53);
}

TEST_F(DockTest, AFloatingToolbarDocksWhereItsWindowIsDraggedIfItsOrientationAllows) {
  for (TfrxOrientation o : {toHorzOnly, toAny}) {
    SCOPED_TRACE(int(o));
    TfrxToolBar* t = MakeBar("Floater");
    t->SetOrientation(o);
    t->MakeFloat(400, 300);
    H.RunUntilIdle();
    TfrxFloatWindow* w = t->FloatWindow();
    ASSERT_NE(w, nullptr);
    TPoint grip = w->ClientToScreen({20, 8});
    TPoint target = LeftDock->ClientToScreen({0, 60});
    H.Drag(grip, target, 6);
    H.RunUntilIdle();
    if (o == toHorzOnly) {
      EXPECT_TRUE(t->Floating());
      EXPECT_EQ(t->Parent(), w);
    } else {
      EXPECT_FALSE(t->Floating());
      EXPECT_EQ(t->Parent(), LeftDock);
      EXPECT_GT(t->Height(), t->Width());
      EXPECT_EQ(LeftDock->Width(), 27);
    }
    delete t;
    LeftDock->AdjustBounds();
  }
}

TEST_F(DockTest, ThePlacementStoreKeepsToolbarsDockSitesAndForms) {
  TMemIniFile ini(testing::TempDir() + "dock-placement-never-written.ini");
  TfrxToolBar* a = MakeBar("ToolBar1");
  a->DockTo(TopDock);
  a->MoveTo(120, 0);
  SaveToolBarState(&ini, a);
  EXPECT_EQ(ini.ReadString("ToolBar.ToolBar1", "Dock", ""), "TopDock");
  EXPECT_EQ(ini.ReadInteger("ToolBar.ToolBar1", "Left", -1), 120);
  EXPECT_FALSE(ini.ReadBool("ToolBar.ToolBar1", "Float", true));
  // Moved to another dock and back again by the store.
  a->DockTo(LeftDock);
  RestoreToolBarState(&ini, a);
  EXPECT_EQ(a->Parent(), TopDock);
  EXPECT_EQ(a->Left(), 120);
  EXPECT_TRUE(a->Visible());
  // Floating and hidden.
  a->MakeFloat(300, 200);
  a->SetVisibleState(false);
  SaveToolBarState(&ini, a);
  EXPECT_EQ(ini.ReadInteger("ToolBar.ToolBar1", "Left", -1), 300);
  EXPECT_FALSE(ini.ReadBool("ToolBar.ToolBar1", "Visible", true));
  a->DockTo(TopDock);
  RestoreToolBarState(&ini, a);
  EXPECT_TRUE(a->Floating());
  EXPECT_EQ(a->FloatWindow()->Left(), 300);
  EXPECT_FALSE(a->IsVisible());
  // A dock that no longer exists: the toolbar stays in its dock, at the stored place.
  TfrxToolBar* b = MakeBar("ToolBar2");
  b->DockTo(TopDock);
  ini.WriteString("ToolBar.ToolBar2", "Dock", "GoneDock");
  ini.WriteInteger("ToolBar.ToolBar2", "Left", 200);
  ini.WriteInteger("ToolBar.ToolBar2", "Top", 0);
  RestoreToolBarState(&ini, b);
  EXPECT_EQ(b->Parent(), TopDock);
  EXPECT_EQ(b->Left(), 200);
  // A name of something that is no dock is a wrong cast.
  ini.WriteString("ToolBar.ToolBar2", "Dock", "ToolBar1");
  EXPECT_THROW(RestoreToolBarState(&ini, b), EInvalidCast);

  // Dock sites: their tree as hexadecimal text; nothing stored leaves the tree alone: the
  // same windows, in the same places, and a tree that stores as it did.
  auto* site = MakeSite("LeftSite");
  auto* upper = MakeToolWindow("UpperTool", Bounds(300, 100, 160, 200));
  auto* lower = MakeToolWindow("LowerTool", Bounds(300, 320, 160, 150));
  ASSERT_TRUE(upper->ManualDock(site));
  ASSERT_TRUE(lower->ManualDock(site, upper, alBottom));
  H.RunUntilIdle();
  SaveDockState(&ini, site);
  const String data = ini.ReadString("Dock.LeftSite", "Data", "");
  EXPECT_FALSE(data.empty());
  EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), String::npos);
  const TRect upperAt = upper->BoundsRect(), lowerAt = lower->BoundsRect();
  ini.WriteString("Dock.LeftSite", "Data", "");
  RestoreDockState(&ini, site);
  H.RunUntilIdle();
  EXPECT_EQ(site->DockClientCount(), 2);
  EXPECT_EQ(upper->HostDockSite(), site);
  EXPECT_EQ(lower->HostDockSite(), site);
  EXPECT_EQ(upper->BoundsRect(), upperAt);
  EXPECT_EQ(lower->BoundsRect(), lowerAt);
  SaveDockState(&ini, site);
  EXPECT_EQ(ini.ReadString("Dock.LeftSite", "Data", ""), data);

  // Forms: bounds, or maximized with the bounds kept.
  Form->SetBounds(10, 20, 640, 480);
  SaveFormState(&ini, Form);
  EXPECT_EQ(ini.ReadInteger("Form.TForm", "Width", 0), 640);
  Form->SetBounds(0, 0, 300, 200);
  RestoreFormState(&ini, Form);
  EXPECT_EQ(Form->BoundsRect(), Rect(10, 20, 650, 500));
  ini.WriteBool("Form.TForm", "Maximized", true);
  ini.WriteInteger("Form.TForm", "Width", 100);
  RestoreFormState(&ini, Form);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  Form->SetWindowState(wsNormal);
  EXPECT_EQ(Form->Width(), 640);
}

TEST_F(DockTest, ADockSiteTakesAToolWindowAndItsStripSizesIt) {
  auto* site = MakeSite("ToolSite");
  site->SetAlign(alLeft);
  auto* tool = new TPanel(Form);
  tool->SetName("Inspector");
  tool->SetParent(Form);
  tool->SetBounds(300, 150, 150, 200);
  tool->SetDragKind(dkDock);
  tool->SetDragMode(dmAutomatic);
  H.RunUntilIdle();
  TControl* strip = site->SizingStrip();
  EXPECT_EQ(strip->Parent(), Form);
  EXPECT_FALSE(strip->Visible());
  EXPECT_TRUE(site->AutoSize());
  EXPECT_EQ(site->Width(), 10) << "empty, the auto-sized site keeps an edge to drop on";

  TPoint from = tool->ClientToScreen({75, 100});
  TPoint into = site->ClientToScreen({5, 100});
  H.Drag(from, into, 8);
  H.RunUntilIdle();
  ASSERT_EQ(tool->HostDockSite(), site);
  // The site widens to the tool window it took, and its strip shows beside it.
  EXPECT_EQ(site->Width(), 150);
  EXPECT_TRUE(strip->Visible());
  EXPECT_EQ(strip->Align(), alLeft);
  H.SaveScreen("/tmp/preview-docksite.png");

  // Dragging the strip 30 pixels to the right widens the site by as much, with auto-size
  // off while the width changes, and on again after; the tool window takes the width.
  H.RunUntilIdle();
  std::vector<bool> autoSizedWhileResized;
  site->OnResize = [&](TObject*) { autoSizedWhileResized.push_back(site->AutoSize()); };
  TPoint grip = strip->ClientToScreen({0, strip->Height() / 2});
  H.Drag(grip, {grip.X + 30, grip.Y}, 1);
  H.RunUntilIdle();
  site->OnResize = nullptr;
  EXPECT_EQ(site->Width(), 180);
  EXPECT_EQ(tool->Width(), 180);
  EXPECT_TRUE(site->AutoSize());
  ASSERT_FALSE(autoSizedWhileResized.empty());
  EXPECT_EQ(std::count(autoSizedWhileResized.begin(), autoSizedWhileResized.end(), true), 0);
  // And back 50 pixels to the left: narrower than the window was.
  grip = strip->ClientToScreen({0, strip->Height() / 2});
  H.Drag(grip, {grip.X - 50, grip.Y}, 1);
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 130);
  EXPECT_EQ(tool->Width(), 130);

  // Floating the only client again hides the strip, and the site is its narrow edge again.
  tool->ManualFloat(Bounds(400, 200, 150, 200));
  H.RunUntilIdle();
  EXPECT_FALSE(strip->Visible());
  EXPECT_EQ(site->Width(), 10);
}

// An auto-sized site is as wide as its widest tool window as they dock, grows with one set
// wider, and keeps the rest's width when one leaves. Its strip stays while two windows are
// left to size, and goes once at most one remains.
TEST_F(DockTest, ADockSiteFollowsTheWidthOfItsToolWindows) {
  auto* site = MakeSite("ToolSite");
  auto makeTool = [&](const char* Name, int Width) {
    auto* f = new TForm(Form);
    f->SetName(Name);
    f->SetBounds(400, 100, Width, 200);
    f->SetDragKind(dkDock);
    f->Show();
    return f;
  };
  TForm* inspector = makeTool("Inspector", 170);
  TForm* tree = makeTool("ReportTree", 210);
  TForm* data = makeTool("DataTree", 150);
  H.RunUntilIdle();
  ASSERT_TRUE(inspector->ManualDock(site));
  EXPECT_EQ(site->Width(), 170);
  ASSERT_TRUE(tree->ManualDock(site, inspector, alBottom));
  EXPECT_EQ(site->Width(), 210);
  EXPECT_EQ(inspector->Width(), 210);
  ASSERT_TRUE(data->ManualDock(site, tree, alBottom));
  inspector->SetWidth(240);
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 240);
  EXPECT_EQ(tree->Width(), 240);
  TControl* strip = site->SizingStrip();
  ASSERT_TRUE(strip->Visible());
  tree->ManualFloat(Bounds(400, 300, 240, 200));
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 240);
  // Two windows are left on the site: its strip stays, and the operator still sizes them.
  ASSERT_TRUE(strip->Visible());
  TPoint grip = strip->ClientToScreen({0, strip->Height() / 2});
  H.Drag(grip, {grip.X - 40, grip.Y}, 1);
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 200);
  EXPECT_EQ(inspector->Width(), 200);
  EXPECT_EQ(data->Width(), 200);
  data->ManualFloat(Bounds(400, 500, 200, 150));
  H.RunUntilIdle();
  EXPECT_FALSE(strip->Visible()) << "one window is left";
  EXPECT_EQ(site->Width(), 200);
  inspector->ManualFloat(Bounds(400, 100, 240, 200));
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 10);
  EXPECT_FALSE(strip->Visible()) << "the last window has left";
}

// However a tool window comes into a site, by the designer's default layout, by its form's
// stored placement or by the site's stored tree, the site shows its sizing strip; the strip
// goes again when the last window leaves.
TEST_F(DockTest, ASiteFilledWithoutADragShowsItsStrip) {
  TMemIniFile ini(testing::TempDir() + "dock-strip-never-written.ini");
  auto* site = MakeSite("ToolSite");
  auto* inspector = MakeToolWindow("ObjectInspector", Bounds(300, 100, 160, 300));
  TControl* strip = site->SizingStrip();
  ASSERT_FALSE(strip->Visible());

  ASSERT_TRUE(inspector->ManualDock(site, nullptr, alBottom));
  H.RunUntilIdle();
  EXPECT_TRUE(strip->Visible()) << "docked by the program";
  EXPECT_EQ(site->Width(), 160);
  SaveDockState(&ini, site);
  SaveFormState(&ini, inspector);

  inspector->ManualFloat(Bounds(300, 100, 160, 300));
  H.RunUntilIdle();
  EXPECT_FALSE(strip->Visible());
  RestoreFormState(&ini, inspector);
  H.RunUntilIdle();
  ASSERT_EQ(inspector->HostDockSite(), site);
  EXPECT_TRUE(strip->Visible()) << "docked by the form's stored placement";

  inspector->ManualFloat(Bounds(300, 100, 160, 300));
  H.RunUntilIdle();
  EXPECT_FALSE(strip->Visible());
  RestoreDockState(&ini, site);
  H.RunUntilIdle();
  ASSERT_EQ(inspector->HostDockSite(), site);
  EXPECT_TRUE(strip->Visible()) << "docked by the site's stored tree";
  EXPECT_EQ(strip->Left(), site->BoundsRect().Right) << "the strip stands beside the site";
}

// In a bordered container, beside a page area that fills the rest, the strip of a site on
// each side shows at the site's inner edge, between the site and the page area.
TEST_F(DockTest, TheStripStandsAtTheSitesInnerEdge) {
  auto* tab = new TPanel(Form);
  tab->SetParent(Form);
  tab->SetAlign(alClient);
  tab->SetBorderWidth(4);
  tab->SetBevelOuter(bvNone);
  auto makeSite = [&](const char* Name, TAlign Align) {
    auto* site = MakeSite(Name, tab);
    site->SetAlign(Align);
    return site;
  };
  TfrxDockSite* left = makeSite("LeftSite", alLeft);
  TfrxDockSite* right = makeSite("RightSite", alRight);
  auto* pages = new TPanel(Form);
  pages->SetParent(tab);
  pages->SetAlign(alClient);
  H.RunUntilIdle();
  auto makeTool = [&](const char* Name) {
    auto* f = MakeToolWindow(Name, Bounds(300, 100, 150, 200));
    return f;
  };
  ASSERT_TRUE(makeTool("Inspector")->ManualDock(left));
  ASSERT_TRUE(makeTool("DataTree")->ManualDock(right));
  H.RunUntilIdle();
  TControl* leftStrip = left->SizingStrip();
  TControl* rightStrip = right->SizingStrip();
  ASSERT_TRUE(leftStrip->Visible());
  ASSERT_TRUE(rightStrip->Visible());
  EXPECT_EQ(left->Left(), 4);
  EXPECT_EQ(leftStrip->Left(), left->BoundsRect().Right);
  EXPECT_EQ(pages->Left(), leftStrip->BoundsRect().Right);
  EXPECT_EQ(rightStrip->BoundsRect().Right, right->Left());
  EXPECT_EQ(pages->BoundsRect().Right, rightStrip->Left());
}

// A site that does not size itself takes the width of a window dropped on it when it is
// narrower; the width seen while a window is dragged over it belongs to that drag only: a
// window dragged on past the site, or one docked by the program later, does not bring it.
TEST_F(DockTest, AWidthRememberedFromADragServesThatDropOnly) {
  auto* site = MakeSite("ToolSite");
  site->SetAlign(alLeft);
  site->SetAutoSize(false);
  site->SetWidth(100);
  auto makePanel = [&](const char* Name, TRect R) {
    auto* p = new TPanel(Form);
    p->SetName(Name);
    p->SetParent(Form);
    p->SetBoundsRect(R);
    p->SetDragKind(dkDock);
    p->SetDragMode(dmAutomatic);
    return p;
  };
  TPanel* wide = makePanel("Wide", Bounds(300, 150, 220, 200));
  TPanel* other = makePanel("Other", Bounds(300, 360, 240, 100));
  H.RunUntilIdle();
  H.Drag(wide->ClientToScreen({110, 100}), site->ClientToScreen({5, 100}), 8);
  H.RunUntilIdle();
  ASSERT_EQ(wide->HostDockSite(), site);
  EXPECT_EQ(site->Width(), 220) << "the dropped window's width";
  wide->ManualFloat(Bounds(300, 150, 220, 200));
  site->SetWidth(100);
  H.RunUntilIdle();
  auto* narrow = MakeToolWindow("Narrow", Bounds(300, 100, 140, 300));
  ASSERT_TRUE(narrow->ManualDock(site));
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 100) << "not the width of the window dropped before";
  narrow->ManualFloat(Bounds(300, 100, 140, 300));
  H.RunUntilIdle();

  int overs = 0;
  site->OnDockOver = [&](TObject*, TDragDockObject*, int, int, TDragState, bool&) { ++overs; };
  const TPoint grip = other->ClientToScreen({120, 50});
  H.Press(grip);
  for (int x : {grip.X - 20, grip.X - 60}) H.MoveTo({x, grip.Y});
  H.MoveTo(site->ClientToScreen({2, 150}));
  H.MoveTo(site->ClientToScreen({2, 170}));
  const TPoint away = Form->ClientToScreen({500, 120});
  H.MoveTo(away);
  H.Release(away);
  H.RunUntilIdle();
  ASSERT_GT(overs, 0) << "the drag passed over the site";
  ASSERT_NE(other->HostDockSite(), site);
  ASSERT_TRUE(narrow->ManualDock(site));
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 100) << "not the width of the window that passed over the site";
}

// The width the operator gave a site with its strip stays when a docked window is hidden
// and shown again.
TEST_F(DockTest, AToolWindowShownAgainKeepsTheWidthItsSiteWasGiven) {
  auto* site = MakeSite("ToolSite");
  site->SetAlign(alLeft);
  auto* tool = MakeToolWindow("Inspector", Bounds(300, 100, 170, 300));
  ASSERT_TRUE(tool->ManualDock(site));
  H.RunUntilIdle();
  ASSERT_EQ(site->Width(), 170);
  TControl* strip = site->SizingStrip();
  ASSERT_TRUE(strip->Visible());
  TPoint grip = strip->ClientToScreen({0, strip->Height() / 2});
  H.Drag(grip, {grip.X - 40, grip.Y}, 1);
  H.RunUntilIdle();
  ASSERT_EQ(site->Width(), 130);
  ASSERT_EQ(tool->Width(), 130);

  tool->Hide();
  H.RunUntilIdle();
  tool->Show();
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 130);
  EXPECT_EQ(tool->Width(), 130);

  // A second window, hidden while the operator narrows the site, comes back at the site's
  // width, not at the width it had when it was hidden.
  auto* tree = MakeToolWindow("ReportTree", Bounds(300, 100, 130, 200));
  ASSERT_TRUE(tree->ManualDock(site, tool, alBottom));
  H.RunUntilIdle();
  ASSERT_EQ(site->Width(), 130);
  tree->Hide();
  H.RunUntilIdle();
  grip = strip->ClientToScreen({0, strip->Height() / 2});
  H.Drag(grip, {grip.X - 30, grip.Y}, 1);
  H.RunUntilIdle();
  ASSERT_EQ(site->Width(), 100);
  tree->Show();
  H.RunUntilIdle();
  EXPECT_EQ(site->Width(), 100);
  EXPECT_EQ(tree->Width(), 100);
  EXPECT_EQ(tool->Width(), 100);
}

TEST_F(DockTest, ADockSiteAndAToolWindowComeBackFromTheStore) {
  TMemIniFile ini(testing::TempDir() + "dock-site-never-written.ini");
  auto* site = MakeSite("ToolSite");
  // A tool window of the designer form, as the designer makes them.
  auto* inspector = MakeToolWindow("ObjectInspector", Bounds(300, 100, 160, 300));
  ASSERT_TRUE(inspector->ManualDock(site));
  H.RunUntilIdle();
  SaveDockState(&ini, site);
  SaveFormState(&ini, inspector);
  EXPECT_EQ(ini.ReadString("Form.TForm", "Dock", ""), "ToolSite");
  const String data = ini.ReadString("Dock.ToolSite", "Data", "");
  EXPECT_FALSE(data.empty());
  EXPECT_EQ(data.size() % 2, 0u);
  EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), String::npos);
  // Nothing stored leaves the site's tree as it is: the docked window stays.
  ini.WriteString("Dock.ToolSite", "Data", "");
  RestoreDockState(&ini, site);
  H.RunUntilIdle();
  EXPECT_EQ(inspector->HostDockSite(), site);
  EXPECT_EQ(site->DockClientCount(), 1);
  ini.WriteString("Dock.ToolSite", "Data", data);

  inspector->ManualFloat(Bounds(300, 100, 160, 300));
  H.RunUntilIdle();
  ASSERT_EQ(inspector->HostDockSite(), nullptr);
  EXPECT_EQ(site->Width(), 10);
  // The site's tree finds its client by name among the program's windows; the site takes
  // the window's width, not its place on the screen.
  RestoreDockState(&ini, site);
  H.RunUntilIdle();
  EXPECT_EQ(inspector->HostDockSite(), site);
  EXPECT_EQ(site->Width(), 160);
  inspector->ManualFloat(Bounds(300, 100, 160, 300));
  // The form's own store docks it too: the site is found through the form's owner.
  RestoreFormState(&ini, inspector);
  EXPECT_EQ(inspector->HostDockSite(), site);
}

// On a form being designed a dock shows its outline in the button-shadow colour and a
// spacer panel a dotted one; at run time both are plain button face.
TEST_F(DockTest, DocksAndSpacersShowTheirOutlineOnlyWhileDesigned) {
  const std::uint32_t shadow = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  auto* dock = new TfrxDock(Form);
  dock->SetParent(Form);
  dock->SetAlign(alNone);
  dock->SetBounds(200, 150, 60, 30);
  auto* spacer = new TfrxTBPanel(Form);
  spacer->SetParent(Form);
  spacer->SetAlign(alNone);
  spacer->SetBounds(300, 150, 40, 20);
  struct Edge {
    int Shadow = 0, Count = 0;
  };
  // The pixels of the control's outline that are drawn in the shadow colour.
  auto edge = [&](TControl* C) {
    Edge e;
    for (int x = 0; x < C->Width(); ++x)
      for (int y : {0, C->Height() - 1}) {
        ++e.Count;
        if ((H.Pixel(C->ClientToScreen({x, y})) & 0xFFFFFF) == shadow) ++e.Shadow;
      }
    for (int y = 1; y < C->Height() - 1; ++y)
      for (int x : {0, C->Width() - 1}) {
        ++e.Count;
        if ((H.Pixel(C->ClientToScreen({x, y})) & 0xFFFFFF) == shadow) ++e.Shadow;
      }
    return e;
  };
  auto inside = [&](TControl* C) { return H.Pixel(C->ClientToScreen({C->Width() / 2, C->Height() / 2})) & 0xFFFFFF; };
  H.RunUntilIdle();
  EXPECT_EQ(edge(dock).Shadow, 0);
  EXPECT_EQ(edge(spacer).Shadow, 0);

  dock->SetDesigning(true);
  spacer->SetDesigning(true);
  dock->Invalidate();
  spacer->Invalidate();
  H.RunUntilIdle();
  const Edge d = edge(dock), s = edge(spacer);
  EXPECT_EQ(d.Shadow, d.Count);
  EXPECT_NE(inside(dock), shadow);
  EXPECT_GT(s.Shadow, 0);
  EXPECT_LT(s.Shadow, s.Count);
  EXPECT_NE(inside(spacer), shadow);
}
