/*
 * Drives a tree view on a real form through a scripted harness and checks what its nodes, keys,
 * mouse, label editing, scrolling and painting do. The fixture builds one small tree of places,
 * and a test shows the form when it needs input or pixels. Input goes in through the harness as
 * screen points or keys, and the message queue is run until idle before results are read from the
 * nodes, the selection or the recorded changes. Changes to nodes made before showing need no
 * message loop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// 华东 (上海, 杭州 (西湖, 灵隐)), 华南 (广州), 西北
class TreeViewTest : public ::testing::Test {
protected:
  // Builds the tree in the hidden form, so a test can still alter nodes or handlers before Show.
  // Add with a node puts the new one at that node's own level, which makes 华南 a sibling of 华东, not
  // its child.
  void SetUp() override {
    Tree = new TTreeView(Form.get());
    Tree->SetBounds(10, 10, 200, 150);
    Tree->SetParent(Form.get());
    TTreeNodes* n = Tree->Items();
    East = n->Add(nullptr, "华东");
    Shanghai = n->AddChild(East, "上海");
    Hangzhou = n->AddChild(East, "杭州");
    n->AddChild(Hangzhou, "西湖");
    n->AddChild(Hangzhou, "灵隐");
    South = n->Add(East, "华南");
    n->AddChildObject(South, "广州", &Marker);
    NorthWest = n->Add(nullptr, "西北");
    // Attached after the nodes are in, so building them leaves no entry in Changes. A change to no
    // selection is logged as "-".
    Tree->OnChange = [this](TObject*, TTreeNode* Node) { Changes.push_back(Node != nullptr ? Node->Text() : "-"); };
  }
  // Focus has to be on the tree before a test sends keys, since the harness types into the focused
  // window.
  void Show() {
    Form->Show();
    Tree->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word K) {
    H.Key(K);
    H.RunUntilIdle();
  }
  // Screen point Dx pixels inside the label's left edge, at half its height. DisplayRect gives
  // client coordinates, while the harness clicks in screen ones. The node must be showing for the
  // point to mean anything.
  TPoint At(TTreeNode* Node, int Dx = 4) {
    TRect r = Node->DisplayRect(true);
    return Tree->ClientToScreen({r.Left + Dx, (r.Top + r.Bottom) / 2});
  }
  // The expand button sits left of the label: with an indent of 20 the point is 20 / 2 + 2 = 12
  // pixels before the label starts.
  TPoint Button(TTreeNode* Node) {
    TRect r = Node->DisplayRect(true);
    return Tree->ClientToScreen({r.Left - Tree->Indent() / 2 - 2, (r.Top + r.Bottom) / 2});
  }

  // Declared before Form, so the harness exists when the form is made and is still there when the
  // form is destroyed.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TTreeView* Tree = nullptr;
  TTreeNode *East = nullptr, *Shanghai = nullptr, *Hangzhou = nullptr, *South = nullptr, *NorthWest = nullptr;
  // Its address alone matters: 广州 carries it as node data.
  int Marker = 0;
  std::vector<String> Changes;
};

TEST_F(TreeViewTest, NodesKnowTheirPlace) {
  TTreeNodes* n = Tree->Items();
  EXPECT_EQ(n->Count(), 8);
  // Item counts depth first from 0: 华东, 上海, 杭州, 西湖.
  EXPECT_EQ(n->Item(3)->Text(), "西湖");
  EXPECT_EQ(n->Item(3)->Level(), 2);
  EXPECT_EQ(n->Item(3)->Parent(), Hangzhou);
  EXPECT_EQ(Hangzhou->Index(), 1);
  EXPECT_EQ(Hangzhou->AbsoluteIndex(), 2);
  EXPECT_EQ(East->Count(), 2);
  EXPECT_EQ(East->GetFirstChild(), Shanghai);
  EXPECT_EQ(Shanghai->getNextSibling(), Hangzhou);
  EXPECT_EQ(Hangzhou->getNextSibling(), nullptr);
  EXPECT_EQ(East->Parent(), nullptr);
  EXPECT_EQ(South->GetFirstChild()->Data(), &Marker);
  // Depth-first order.
  std::vector<String> order;
  for (TTreeNode* p = n->GetFirstNode(); p != nullptr; p = p->GetNext()) order.push_back(p->Text());
  EXPECT_EQ(order, (std::vector<String>{"华东", "上海", "杭州", "西湖", "灵隐", "华南", "广州", "西北"}));
  // Insert places the node before the given one, so the top level becomes 华东 0, 华中 1, 华南 2.
  TTreeNode* ins = n->Insert(South, "华中");
  EXPECT_EQ(ins->Index(), 1);
  TTreeNode* first = n->AddChildFirst(South, "深圳");
  EXPECT_EQ(South->Item(0), first);
  // The tree holds ten nodes by now, so 99 is past the end and raises instead of returning null.
  EXPECT_THROW(n->Item(99), EListError);
  EXPECT_TRUE(NorthWest->HasChildren() == false);
  // The flag can claim children that have not been added, as a tree filled on demand needs.
  NorthWest->SetHasChildren(true);
  EXPECT_TRUE(NorthWest->HasChildren());
}

TEST_F(TreeViewTest, ExpandedByButtonDoubleClickAndKeys) {
  std::vector<String> expanding;
  Tree->OnExpanding = [&](TObject*, TTreeNode* Node, bool& Allow) {
    expanding.push_back(Node->Text());
    // Refuses 西北 alone; the other nodes may open.
    Allow = Node != NorthWest;
  };
  NorthWest->SetHasChildren(true);
  Show();
  H.Click(Button(East));
  H.RunUntilIdle();
  EXPECT_TRUE(East->Expanded());
  EXPECT_TRUE(Hangzhou->IsVisible());
  H.Click(Button(Hangzhou));
  H.RunUntilIdle();
  EXPECT_TRUE(Hangzhou->Expanded());
  // Keys: Down walks the shown nodes, Left collapses or goes up, Right expands or goes in.
  Tree->SetSelected(Hangzhou);
  // 杭州 is open, so the next shown node is its first child.
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected()->Text(), "西湖");
  // 西湖 has nothing to collapse, so Left goes to its parent. The second Left finds 杭州 open and
  // closes it.
  Key(VK_LEFT);
  EXPECT_EQ(Tree->Selected(), Hangzhou);
  Key(VK_LEFT);
  EXPECT_FALSE(Hangzhou->Expanded());
  Key(VK_RIGHT);
  EXPECT_TRUE(Hangzhou->Expanded());
  Key(VK_SUBTRACT);
  EXPECT_FALSE(Hangzhou->Expanded());
  H.Type("+");
  H.RunUntilIdle();
  EXPECT_TRUE(Hangzhou->Expanded());
  // 华南 is still closed, which makes 西北 the last shown node.
  Key(VK_END);
  EXPECT_EQ(Tree->Selected(), NorthWest);
  Key(VK_ADD);
  EXPECT_FALSE(NorthWest->Expanded());  // refused by OnExpanding
  EXPECT_EQ(expanding.back(), "西北");
  // A double click on a label toggles it.
  H.DoubleClick(At(South));
  H.RunUntilIdle();
  EXPECT_TRUE(South->Expanded());
  // Collapsing hides the selection inside: it moves up.
  Tree->SetSelected(South->GetFirstChild());
  South->Collapse(false);
  EXPECT_EQ(Tree->Selected(), South);
  EXPECT_EQ(Changes.back(), "华南");
}

TEST_F(TreeViewTest, LabelRenamedInPlaceWithF2AndEscapeCancels) {
  std::vector<String> edited;
  // The text comes by reference: the handler logs what was typed, and what it leaves there becomes
  // the label, 兰州 turning into 兰州市.
  Tree->OnEdited = [&](TObject*, TTreeNode*, String& S) {
    edited.push_back(S);
    S += "市";
  };
  Show();
  Tree->SetSelected(NorthWest);
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  TCustomEdit* edit = Tree->EditControl();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Text(), "西北");
  H.Type("兰州");  // replaces the selected text
  Key(VK_RETURN);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(NorthWest->Text(), "兰州市");
  EXPECT_EQ(edited, (std::vector<String>{"兰州"}));
  EXPECT_TRUE(Tree->Focused());
  Key(VK_F2);
  H.Type("xx");
  // Escape drops the typed text without calling OnEdited, so the log keeps its one entry.
  Key(VK_ESCAPE);
  EXPECT_EQ(NorthWest->Text(), "兰州市");
  EXPECT_EQ(edited.size(), 1u);
  // OnEditing may refuse; ReadOnly refuses.
  Tree->OnEditing = [](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node->Text() != "华东"; };
  EXPECT_FALSE(East->EditText());
  // OnEditing would let 西北's renamed node through, so its refusal below comes from ReadOnly.
  Tree->SetReadOnly(true);
  EXPECT_FALSE(NorthWest->EditText());
}

TEST_F(TreeViewTest, SecondClickOnTheSelectedLabelEditsAfterTheDoubleClickTime) {
  Show();
  H.Click(At(South));
  H.RunUntilIdle();
  EXPECT_EQ(Tree->Selected(), South);
  // Enough time passes that the next click is a second single click and not half of a double
  // click.
  H.Advance(1000);
  H.Click(At(South));
  H.RunUntilIdle();
  EXPECT_FALSE(Tree->IsEditing());
  // The edit is held back until a double click is no longer possible, because that would toggle
  // the node instead.
  H.Advance(GetDoubleClickTime() + 10);
  H.RunUntilIdle();
  ASSERT_TRUE(Tree->IsEditing());
  // A click elsewhere ends the edit keeping the text.
  H.Type("岭南");
  H.Click(At(NorthWest));
  H.RunUntilIdle();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(South->Text(), "岭南");
}

TEST_F(TreeViewTest, ChangingMayRefuseAndDeletingTheSelectionMovesIt) {
  Show();
  Tree->OnChanging = [](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node->Text() != "西北"; };
  H.Click(At(NorthWest));
  H.RunUntilIdle();
  // Nothing was selected before the refused click, so the selection stays empty.
  EXPECT_EQ(Tree->Selected(), nullptr);
  Tree->OnChanging = nullptr;
  Tree->SetSelected(South);
  std::vector<String> deleted;
  Tree->OnDeletion = [&](TObject*, TTreeNode* Node) { deleted.push_back(Node->Text()); };
  South->Delete();
  // Children are reported before their parent, while their text can still be read.
  EXPECT_EQ(deleted, (std::vector<String>{"广州", "华南"}));
  // The selection goes to the next sibling. When 西北 goes too there is none after it, and the
  // previous one, 华东, takes over.
  EXPECT_EQ(Tree->Selected(), NorthWest);
  NorthWest->Delete();
  EXPECT_EQ(Tree->Selected(), East);
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->Items()->Count(), 0);
}

TEST_F(TreeViewTest, ScrollsToShowTheSelectionAndWithTheWheel) {
  for (int i = 0; i < 30; ++i) Tree->Items()->AddChild(NorthWest, "站点 " + std::to_string(i));
  NorthWest->Expand(false);
  Show();
  // Whole rows that fit; a partly shown row is not counted.
  int page = Tree->ClientHeight() / Tree->ItemHeight();
  Tree->SetSelected(NorthWest->Item(20));
  TRect r = NorthWest->Item(20)->DisplayRect(false);
  EXPECT_GE(r.Top, 0);
  EXPECT_LE(r.Bottom, Tree->ClientHeight());
  EXPECT_NE(Tree->TopItem(), East);
  Key(VK_HOME);
  EXPECT_EQ(Tree->TopItem(), East);
  H.MoveTo(At(East));
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(Tree->TopItem(), NorthWest->Item(0));  // three rows: 华东, 华南, 西北
  // Three top nodes and 30 children make 33 rows, numbered 0 to 32. One wheel notch moved the view
  // three rows.
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Tree->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nPos, 3);
  EXPECT_EQ(si.nMax, 32);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  Tree->Perform(WM_VSCROLL, SB_BOTTOM);
  // The last page starts at row 33 - page, and three rows come before the first child. With a page
  // of 9 that is row 24, child 21.
  EXPECT_EQ(Tree->TopItem(), NorthWest->Item(30 - page + 3 - 3));
  EXPECT_EQ(Tree->GetNodeAt(5, page * Tree->ItemHeight() - 2), NorthWest->Item(29));
}

TEST_F(TreeViewTest, HitTestsAndCustomDraw) {
  East->Expand(false);
  Show();
  TRect label = Hangzhou->DisplayRect(true);
  int y = (label.Top + label.Bottom) / 2;
  EXPECT_TRUE(Tree->GetHitTestInfoAt(label.Left + 2, y).Contains(htOnLabel));
  EXPECT_TRUE(Tree->GetHitTestInfoAt(label.Left - Tree->Indent() / 2, y).Contains(htOnButton));
  EXPECT_TRUE(Tree->GetHitTestInfoAt(2, y).Contains(htOnIndent));
  EXPECT_TRUE(Tree->GetHitTestInfoAt(label.Right + 5, y).Contains(htOnRight));
  // Five short rows are showing, and they end above the bottom of the client area.
  EXPECT_TRUE(Tree->GetHitTestInfoAt(5, Tree->ClientHeight() - 2).Contains(htNowhere));
  EXPECT_EQ(Tree->GetNodeAt(label.Left + 2, y), Hangzhou);
  // The program paints 杭州 red and leaves 上海 out.
  Tree->OnCustomDrawItem = [](TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState, bool& Default) {
    // Default stays true for 杭州, so the control draws the text itself with the font colour set
    // here.
    if (Node->Text() == "杭州") Sender->Canvas()->Font()->SetColor(static_cast<TColor>(0x0000FF));
    Default = Node->Text() != "上海";
  };
  Tree->Invalidate();
  TPoint o = Tree->ClientToScreen({0, 0});
  // Text is smoothed: count the pixels that are clearly of one colour.
  auto count = [&](TTreeNode* N, auto Is) {
    TRect r = N->DisplayRect(true);
    int n = 0;
    for (int yy = r.Top; yy < r.Bottom; ++yy)
      for (int xx = r.Left; xx < r.Right; ++xx) n += Is(H.Pixel({o.X + xx, o.Y + yy}));
    return n;
  };
  // A COLORREF keeps red in its low byte, then green, then blue.
  auto red = [](COLORREF C) { return (C & 0xFF) > 0xC0 && ((C >> 8) & 0xFF) < 0x60 && ((C >> 16) & 0xFF) < 0x60; };
  auto dark = [](COLORREF C) { return (C & 0xFF) < 0x60 && ((C >> 8) & 0xFF) < 0x60 && ((C >> 16) & 0xFF) < 0x60; };
  EXPECT_GT(count(Hangzhou, red), 0);
  EXPECT_EQ(count(Shanghai, dark), 0);
  // 华南 is the control sample: dark pixels there show that the zero for 上海 means unpainted text,
  // not a threshold that finds nothing.
  EXPECT_GT(count(South, dark), 0);
}

}  // namespace
