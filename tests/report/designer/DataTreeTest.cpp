// The data tree's tabs and the expressions its nodes give; the report tree and the
// designer's selection.
#include <gtest/gtest.h>

#include "platform/rtl/StringList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxEditVar.h"
#include "report/designer/frxReportTree.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Searches the direct children only and compares the whole text. It returns the first match, or
// null when there is none, so a result that may be missing has to be asserted before it is used.
// Parent itself must not be null.
TTreeNode* Child(TTreeNode* Parent, const String& Text) {
  for (int i = 0; i < Parent->Count(); ++i)
    if (Parent->Item(i)->Text() == Text) return Parent->Item(i);
  return nullptr;
}

// Keeps the order of the tree, so one comparison with a vector checks the names, their number and
// their order together.
std::vector<String> Texts(TTreeNode* Parent) {
  std::vector<String> t;
  for (int i = 0; i < Parent->Count(); ++i) t.push_back(Parent->Item(i)->Text());
  return t;
}

// Members are built in the order they are declared: Report has to stand before the data sets and
// the designer, which are all given its address. The data sets get Report as their owner, and the
// fixture never deletes them.
class DataTreeTest : public ::testing::Test {
protected:
  THarness H;
  TfrxReport Report;
  TfrxUserDataSet* Customers = new TfrxUserDataSet(&Report);
  TfrxUserDataSet* Tours = new TfrxUserDataSet(&Report);
  TTestDesigner Designer{&Report};

  void SetUp() override {
    // The list of collapsed data sets outlives a form and is shared by the tests of the process.
    // Without this a test that collapses a node would change how the next one finds its tree.
    frxCollapsedDataSets().clear();
    Customers->SetUserName("Customers");
    Customers->Fields()->Add("Name");
    Customers->Fields()->Add("City");
    Tours->SetUserName("Tours");
    Tours->Fields()->Add("Code");
  }
  // The data sets exist from the start but are not in the report's list until this is called. A
  // test that leaves it out sees a report without data.
  void AddDataSets() {
    Report.DataSets()->Add(Customers);
    Report.DataSets()->Add(Tours);
  }
  // The node is scrolled into view before its rectangle is read, as the click goes to a real
  // screen position. The point lies 3 to the right of the text's left edge and halfway down: a
  // rectangle with Left 40, Top 20 and Bottom 36 gives (43, 28), which is then turned into screen
  // coordinates. The form must be showing, and running until idle lets the handlers finish before
  // the caller checks anything.
  void ClickNode(TTreeView* Tree, TTreeNode* Node, bool Double = false) {
    Node->MakeVisible();
    TRect r = Node->DisplayRect(true);
    TPoint p = Tree->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2});
    if (Double) H.DoubleClick(p);
    else H.Click(p);
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(DataTreeTest, DataTabListsDataSetsAndGivesTheFieldReference) {
  AddDataSets();
  TfrxDataTreeForm f(&Designer);
  EXPECT_EQ(f.Report(), &Report);
  f.RebuildTrees();
  f.Show();
  H.RunUntilIdle();
  TTreeNode* root = f.DataTree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "数据");
  EXPECT_EQ(root->ImageIndex(), 53);
  EXPECT_EQ(Texts(root), (std::vector<String>{"Customers", "Tours"}));
  TTreeNode* customers = Child(root, "Customers");
  EXPECT_EQ(Texts(customers), (std::vector<String>{"Name", "City"}));
  EXPECT_EQ(customers->Item(1)->ImageIndex(), 54);

  // A field clicked gives the bracketed reference; a data set (it has children) nothing.
  ClickNode(f.DataTree, customers->Item(1));
  EXPECT_TRUE(f.DataTabActive());
  EXPECT_EQ(f.SelectedExpression(), "<Customers.\"City\">");
  ClickNode(f.DataTree, customers);
  EXPECT_EQ(f.SelectedExpression(), "");

  // A double click reaches the form's own event with the tree as sender.
  TObject* sender = nullptr;
  f.OnDblClick = [&](TObject* Sender) { sender = Sender; };
  ClickNode(f.DataTree, Child(root, "Tours")->Item(0), true);
  EXPECT_EQ(sender, f.DataTree);
  EXPECT_EQ(f.SelectedExpression(), "<Tours.\"Code\">");
  f.Hide();
}

TEST_F(DataTreeTest, WithoutDataSetsOnlyTheNoDataRootShowsAndNothingIsInsertable) {
  TfrxDataTreeForm f(&Designer);
  f.RebuildTrees();
  TTreeNode* root = f.DataTree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "没有数据库可以使用");
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(f.DataTree->Items()->Count(), 1);
  // The root has no children here, yet it must not count as a field: being a leaf is not enough to
  // give an expression on this tab.
  f.DataTree->SetSelected(root);
  EXPECT_EQ(f.SelectedExpression(), "");
}

TEST_F(DataTreeTest, CollapsedDataSetsStayCollapsedAcrossRefillsAndWindows) {
  AddDataSets();
  {
    TfrxDataTreeForm f(&Designer);
    f.RebuildTrees();
    TTreeNode* root = f.DataTree->Items()->GetFirstNode();
    EXPECT_TRUE(Child(root, "Customers")->Expanded());
    Child(root, "Customers")->Collapse(false);
    f.RebuildTrees();
    // The root is fetched again because the refill may have replaced the nodes, and the old
    // pointer must not be used after it.
    root = f.DataTree->Items()->GetFirstNode();
    EXPECT_FALSE(Child(root, "Customers")->Expanded());
    EXPECT_TRUE(Child(root, "Tours")->Expanded());
  }
  // Checked after the block has destroyed the first form. Each name is followed by a comma, so one
  // collapsed data set gives "Customers," and not "Customers".
  EXPECT_EQ(frxCollapsedDataSets(), "Customers,");
  TfrxDataTreeForm next(&Designer);
  next.RebuildTrees();
  TTreeNode* root = next.DataTree->Items()->GetFirstNode();
  EXPECT_FALSE(Child(root, "Customers")->Expanded());
  EXPECT_TRUE(Child(root, "Tours")->Expanded());
}

// The variables and expression editors show the data tree's tabs on their own form: closing
// them keeps the collapsed data sets as closing the tree's own window does.
TEST_F(DataTreeTest, EditorsShowingTheTreeKeepItsCollapsedDataSetsWhenClosed) {
  AddDataSets();
  for (bool variables : {true, false}) {
    SCOPED_TRACE(variables ? "variables editor" : "expression editor");
    // Cleared for each editor; otherwise the second pass would find "Tours," left by the first and
    // succeed even if its editor kept nothing.
    frxCollapsedDataSets().clear();
    TForm* editor = nullptr;
    TfrxDataTreeForm* tree = nullptr;
    if (variables) {
      auto* e = new TfrxVarEditorForm(&Designer, &Report);
      editor = e;
      tree = e->DataTree();
    } else {
      auto* e = new TfrxExprEditorForm(&Designer, &Report);
      editor = e;
      tree = e->DataTree();
    }
    // No RebuildTrees() call comes first, so the editor has to fill the tree while it is being
    // constructed.
    TTreeNode* root = tree->DataTree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(Child(root, "Tours"), nullptr);
    Child(root, "Tours")->Collapse(false);
    // The tree is reached through the editor and is not deleted separately. Neither tree nor root
    // may be used after this line.
    delete editor;
    EXPECT_EQ(frxCollapsedDataSets(), "Tours,");
  }
}

TEST_F(DataTreeTest, VariablesTabGivesCategoriesVariablesAndSystemVariables) {
  TfrxVariables* v = Report.Variables();
  // The leading space makes the entry a category. AddToCategory() and the tree's nodes use the
  // name without it: " Prices" is found as "Prices".
  v->Add()->SetName(" Prices");
  v->AddToCategory("Prices", "Rate", 1);
  v->AddToCategory("Prices", "Tax", 2);
  v->Add()->SetName(" Empty");
  TfrxDataTreeForm f(&Designer);
  f.RebuildTrees();
  // SelectedExpression() is not told which tree to read, so the page has to be switched before the
  // selections below are checked.
  f.Tabs->SetActivePage(f.VariablesTS);
  EXPECT_FALSE(f.DataTabActive());
  TTreeNode* root = f.VariablesTree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "变量");
  TTreeNode* prices = Child(root, "Prices");
  ASSERT_NE(prices, nullptr);
  EXPECT_EQ(Texts(prices), (std::vector<String>{"Rate", "Tax"}));
  TTreeNode* sys = Child(root, "系统变量");
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(Texts(sys), (std::vector<String>{"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line",
                                             "Line#"}));
  // A node with children gives nothing and a leaf gives its text in angle brackets, without the
  // quotes a data field has. Item(3) counts from zero: Date, Time, Page, Page#.
  struct {
    TTreeNode* Node;
    String Expected;
  } cases[] = {
      {prices->Item(1), "<Tax>"},
      {sys->Item(3), "<Page#>"},
      {prices, ""},                   // a category with variables
      {Child(root, "Empty"), "<Empty>"},  // a category without any is a leaf
  };
  for (auto& c : cases) {
    ASSERT_NE(c.Node, nullptr);
    f.VariablesTree->SetSelected(c.Node);
    EXPECT_EQ(f.SelectedExpression(), c.Expected) << c.Node->Text();
  }
}

TEST_F(DataTreeTest, VariablesWithoutCategoriesHangUnderTheRoot) {
  // No category was added before, so the variable has no node to go under but the root, where it
  // comes ahead of the system variables.
  Report.Variables()->SetVariable("Season", 1);
  TfrxDataTreeForm f(&Designer);
  f.RebuildTrees();
  TTreeNode* root = f.VariablesTree->Items()->GetFirstNode();
  EXPECT_EQ(Texts(root), (std::vector<String>{"Season", "系统变量"}));
}

TEST_F(DataTreeTest, FunctionsTabShowsCategoriesAndDescribesTheSelectedFunction) {
  TfrxDataTreeForm f(&Designer);
  f.RebuildTrees();
  f.Tabs->SetActivePage(f.FunctionsTS);
  TTreeNode* root = f.FunctionsTree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "函数");
  TTreeNode* strings = Child(root, "字符串函数");
  ASSERT_NE(strings, nullptr);
  TTreeNode* copy = Child(strings, "Copy(s: String; from, count: Integer): String");
  ASSERT_NE(copy, nullptr);
  f.FunctionsTree->SetSelected(copy);
  // The node holds the signature alone; the label puts "function " before it.
  EXPECT_EQ(f.FunctionNameL->Caption(), "function Copy(s: String; from, count: Integer): String");
  // Three parameters, s, from and count, leave two commas between empty places.
  EXPECT_EQ(f.SelectedExpression(), "Copy(,,)");
  // The report's own functions: the aggregates under their category, IIF among the others.
  TTreeNode* aggregates = Child(root, "统计函数");
  ASSERT_NE(aggregates, nullptr);
  TTreeNode* sum = Child(aggregates, "SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant");
  ASSERT_NE(sum, nullptr);
  f.FunctionsTree->SetSelected(sum);
  // Parameters with default values count as well: Expr, Band and Flags give two commas.
  EXPECT_EQ(f.SelectedExpression(), "SUM(,,)");
  EXPECT_NE(Child(aggregates, "COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"), nullptr);
  TTreeNode* other = Child(root, "其它函数");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(Child(other, "IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"), nullptr);
  f.FunctionsTree->SetSelected(strings);
  // Moving from a function to its category must also clear the label, or it would go on describing
  // SUM.
  EXPECT_EQ(f.FunctionNameL->Caption(), "");
  EXPECT_EQ(f.SelectedExpression(), "");
  // The functions are filled once per window: a second build leaves the nodes alone.
  TTreeNode* before = f.FunctionsTree->Items()->GetFirstNode();
  f.RebuildTrees();
  // Compares addresses, not texts: a refilled tree with equal nodes would not be enough.
  EXPECT_EQ(f.FunctionsTree->Items()->GetFirstNode(), before);
}

// The nodes are added by hand without RebuildTrees(), so the result depends on their text alone.
// Both separators count: "s: String; Index, Count: Integer" has one semicolon and one comma, hence
// "Copy(,,)". Empty parentheses stay, and a text without any gives just the name, with the result
// type cut off as in "Pi: Extended".
TEST_F(DataTreeTest, FunctionNodesTurnIntoCallsWithOneCommaPerExtraParameter) {
  TfrxDataTreeForm f(&Designer);
  f.Tabs->SetActivePage(f.FunctionsTS);
  struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"IntToStr(i: Integer): String", "IntToStr()"},
      {"Copy(s: String; Index, Count: Integer): String", "Copy(,,)"},
      {"Date(): TDateTime", "Date()"},
      {"Pi: Extended", "Pi"},
      {"Now", "Now"},
  };
  for (auto& c : cases) {
    // A null parent puts the node at the top level. Earlier nodes stay in the tree, so the new one
    // is selected explicitly.
    TTreeNode* n = f.FunctionsTree->Items()->AddChild(nullptr, c.Text);
    f.FunctionsTree->SetSelected(n);
    EXPECT_EQ(f.SelectedExpression(), c.Expected) << c.Text;
  }
}

TEST_F(DataTreeTest, ReportTreeShowsTheObjectsAndFollowsTheSelectionBothWays) {
  auto* page = new TfrxReportPage(&Report);
  page->SetName("Page1");
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Memo1");
  auto* other = new TfrxMemoView(band);
  other->SetName("Memo2");
  // Selected before the tree form exists, so showing the form has to pick up a selection it was
  // never notified of.
  Designer.SelectedObjects().push_back(other);

  TfrxReportTreeForm f(&Designer);
  // Counts the changes the tree reports. It must rise for a click in the tree and stay put when
  // the tree merely follows the designer, or the two would keep answering each other.
  int changes = 0;
  f.OnSelectionChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &f);
    ++changes;
  };
  f.Show();  // rebuilds
  H.RunUntilIdle();
  TTreeNode* root = f.Tree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "Report");
  EXPECT_EQ(root->ImageIndex(), 76);
  TTreeNode* pageNode = Child(root, "Page1");
  ASSERT_NE(pageNode, nullptr);
  EXPECT_EQ(pageNode->ImageIndex(), 77);
  TTreeNode* bandNode = Child(pageNode, "MasterData1");
  ASSERT_NE(bandNode, nullptr);
  EXPECT_EQ(bandNode->ImageIndex(), 79);
  EXPECT_EQ(Texts(bandNode), (std::vector<String>{"Memo1", "Memo2"}));
  EXPECT_EQ(bandNode->Item(0)->ImageIndex(), 75);
  // Following the designer selected the node without telling the designer back.
  EXPECT_EQ(f.Tree->Selected(), bandNode->Item(1));
  EXPECT_EQ(changes, 0);

  // A click selects the object in the designer.
  ClickNode(f.Tree, bandNode->Item(0));
  ASSERT_EQ(Designer.SelectedObjects().size(), 1u);
  EXPECT_EQ(Designer.SelectedObjects()[0], memo);
  EXPECT_EQ(changes, 1);

  // An object made after the last rebuild leaves the tree's selection as it was.
  auto* late = new TfrxMemoView(band);
  // Writing to the list directly notifies nobody, which is why FollowSelection() is called by
  // hand. Memo1, clicked above, stays selected because late has no node yet.
  Designer.SelectedObjects() = {late};
  f.FollowSelection();
  EXPECT_EQ(f.Tree->Selected(), bandNode->Item(0));
  Designer.SelectedObjects() = {band};
  f.FollowSelection();
  EXPECT_EQ(f.Tree->Selected(), bandNode);
  // Still the single change from the click: neither call of FollowSelection() raised the event,
  // although the second one moved the selection to the band.
  EXPECT_EQ(changes, 1);
  f.Hide();
}
