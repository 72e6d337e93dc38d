// The variables editor: categories, variables and their expressions on a copy of the
// report's variables.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditStrings.h"
#include "report/designer/frxEditVar.h"
#include "report/model/frxRes.h"
#include "report/model/frxVariables.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// The report keeps categories and variables in one flat list. A name with a leading blank is a
// category, and the entries after it belong to it until the next such name; the tests compare this
// order through Entries.
class VarEditorTest : public ::testing::Test, public TDialogInput {
protected:
  TfrxReport Report;
  TTestDesigner Designer{&Report};

  void SetUp() override {
    TfrxVariables* v = Report.Variables();
    // The blank is part of the stored name, while AddToCategory takes the category name without
    // it.
    v->Add()->SetName(" Prices");
    v->AddToCategory("Prices", "Rate", Variant(String("1.5")));
    v->AddToCategory("Prices", "Tax", Variant(String("0.1")));
    v->Add()->SetName(" Texts");
    v->AddToCategory("Texts", "Greeting", Variant(String("'Hello'")));
  }
  // "Name" for every entry of the list, in order (categories with their blank).
  static std::vector<String> Entries(TfrxVariables* V) {
    std::vector<String> e;
    for (int i = 0; i < V->Count(); ++i) e.push_back(V->Items(i)->Name());
    return e;
  }
  // Searches the nodes at every level and returns the first whose text matches, or null. It relies
  // on the texts in the tree being unique.
  static TTreeNode* Find(TTreeView* Tree, const String& Text) {
    for (int i = 0; i < Tree->Items()->Count(); ++i)
      if (Tree->Items()->Item(i)->Text() == Text) return Tree->Items()->Item(i);
    return nullptr;
  }
  void ClickNode(TTreeView* Tree, TTreeNode* Node) {
    ASSERT_NE(Node, nullptr);
    // The node is expanded and scrolled into view first, because its rectangle is of no use for a
    // click while it is hidden. The click lands 3 pixels into the text at half its height.
    Node->MakeVisible();
    TRect r = Node->DisplayRect(true);
    H.Click(Tree->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  }
  using V = std::vector<String>;
};

}  // namespace

TEST_F(VarEditorTest, ShowsCategoriesAndEditsAValueThatOkStores) {
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    TTreeNode* root = f->VarTree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Text(), frxResString("vaVar"));
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(0)->Text(), "Prices");
    EXPECT_EQ(root->Item(0)->Item(1)->Text(), "Tax");
    ClickNode(f->VarTree, Find(f->VarTree, "Tax"));
    EXPECT_EQ(f->ExprMemo->Text(), "0.1");
    // A field from the data tree goes into the value.
    TypeInto(f->ExprMemo, "0.2 * ");
    // The Variables page is brought to the front, Rate is selected and the double click handler is
    // then called directly. It works on the tree's selection, so the order of these steps matters.
    f->DataTree()->Tabs->SetActivePage(f->DataTree()->VariablesTS);
    TTreeNode* rate = nullptr;
    TTreeView* vt = f->DataTree()->VariablesTree;
    for (int i = 0; i < vt->Items()->Count(); ++i)
      if (vt->Items()->Item(i)->Text() == "Rate") rate = vt->Items()->Item(i);
    ASSERT_NE(rate, nullptr);
    vt->SetSelected(rate);
    f->DataTree()->OnDblClick(vt);
    // The chosen variable is added behind the typed text as a reference in angle brackets.
    EXPECT_EQ(f->ExprMemo->Text(), "0.2 * <Rate>");
    H.SaveScreen("/tmp/designer-variables.png");
    ClickOn(f->OkB);  // without moving the selection first
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  // OK has to store the text still in the memo, because the selection never left Tax to trigger
  // it.
  EXPECT_EQ(VarToStr(Report.Variables()->GetVariable("Tax")), "0.2 * <Rate>");
}

TEST_F(VarEditorTest, NewCategoriesAndVariablesTakeTheNextFreeNumber) {
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickOn(f->NewCategoryB);
    ClickOn(f->NewCategoryB);
    // With no selection, the new variable goes into the last category, which by now is New
    // Category2.
    f->VarTree->SetSelected(nullptr);
    ClickOn(f->NewVarB);  // nothing selected: the last category
    ClickNode(f->VarTree, Find(f->VarTree, "Greeting"));
    ClickOn(f->NewVarB);  // a variable selected: its category
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  // Numbers follow the order of creation and places follow the category. New Variable1 was made
  // first but stands under the last category, while New Variable2 sits in Texts behind Greeting.
  EXPECT_EQ(Entries(Report.Variables()), (V{" Prices", "Rate", "Tax", " Texts", "Greeting", "New Variable2",
                                           " New Category1", " New Category2", "New Variable1"}));
}

// Adding a category or a variable leaves the selection where it was, so a value being
// typed for the selected variable is neither lost nor stored under another one.
TEST_F(VarEditorTest, AddingEntriesKeepsTheSelectionAndAValueBeingTyped) {
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickNode(f->VarTree, Find(f->VarTree, "Tax"));
    TypeInto(f->ExprMemo, "0.3");
    ClickOn(f->NewCategoryB);
    ASSERT_NE(f->VarTree->Selected(), nullptr);
    EXPECT_EQ(f->VarTree->Selected()->Text(), "Tax");
    EXPECT_EQ(f->ExprMemo->Text(), "0.3");
    ClickOn(f->NewVarB);  // a variable selected: into its category
    ASSERT_NE(f->VarTree->Selected(), nullptr);
    EXPECT_EQ(f->VarTree->Selected()->Text(), "Tax");
    TTreeNode* added = Find(f->VarTree, "New Variable1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent()->Text(), "Prices");
    EXPECT_EQ(added->ImageIndex(), 80);
    TTreeNode* category = Find(f->VarTree, "New Category1");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->Parent(), f->VarTree->Items()->GetFirstNode());
    EXPECT_EQ(category->ImageIndex(), 66);
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(VarToStr(Report.Variables()->GetVariable("Tax")), "0.3");
  // The new variable is empty, so the 0.3 typed for Tax did not end up in it.
  EXPECT_EQ(VarToStr(Report.Variables()->GetVariable("New Variable1")), "");
  EXPECT_EQ(Entries(Report.Variables()),
            (V{" Prices", "Rate", "Tax", "New Variable1", " Texts", "Greeting", " New Category1"}));
}

TEST_F(VarEditorTest, AnEmptyListStartsWithACategoryOnInsert) {
  Report.Variables()->Clear();
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->VarTree->Items()->GetFirstNode()->Text(), frxResString("vaNoVar"));
    // Gives the tree the focus so that it receives the keys. The first Insert finds no category
    // and makes one, and the second adds a variable to it.
    ClickOn(f->VarTree);
    H.Key(VK_INSERT);
    H.Key(VK_INSERT);
    H.RunUntilIdle();
    EXPECT_EQ(f->VarTree->Items()->GetFirstNode()->Text(), frxResString("vaVar"));
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(Entries(Report.Variables()), (V{" New Category1", "New Variable1"}));
}

TEST_F(VarEditorTest, RenamingToAnExistingNameIsRefusedAndDeletingRemovesEntries) {
  TScriptedDialogService dialogs;
  dialogs.Answer(IDOK);
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    TTreeNode* tax = Find(f->VarTree, "Tax");
    String s = "Rate";
    // The edit handler is called as the tree would call it after an edit. The name goes in by
    // reference, and a refused one is replaced with the old name, so s comes back as "Tax" after
    // one message.
    f->VarTreeEdited(f->VarTree, tax, s);
    EXPECT_EQ(s, "Tax");
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, frxResString("vaDupName"));
    s = "Duty";
    f->VarTreeEdited(f->VarTree, tax, s);
    EXPECT_EQ(s, "Duty");
    String cat = "Words";
    // The category is renamed without its leading blank, yet it is stored as " Words"; the editor
    // adds the blank itself.
    f->VarTreeEdited(f->VarTree, Find(f->VarTree, "Texts"), cat);
    ClickNode(f->VarTree, Find(f->VarTree, "Prices"));
    // Deleting a category takes its variables with it. Rate and the renamed Duty both go, which
    // leaves Words and Greeting.
    ClickOn(f->DeleteB);
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(Entries(Report.Variables()), (V{" Words", "Greeting"}));
}

TEST_F(VarEditorTest, TheListEditorRebuildsTheListKeepingKnownValues) {
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    // Queued inside the first step because the edit button opens a second modal form, whose input
    // has to be waiting before the click.
    H.Then([&] {
      auto* s = Shown<TfrxStringsEditorForm>();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Memo->Lines()->Strings(0), "Prices");
      EXPECT_EQ(s->Memo->Lines()->Strings(1), " Rate");
      // In this text categories start at the margin and variables are indented by a blank, the
      // reverse of the stored names. The empty line is skipped, Tax is dropped because it is
      // missing, Rate keeps 1.5 and Fee starts empty.
      s->Memo->SetText("Texts\r\n Greeting\r\n\r\nPrices\r\n Fee\r\n Rate\r\n");
      ClickOn(s->OkB);
    });
    ClickOn(f->EditListB);
    // The rebuild replaces the nodes, so the selection is expected on the root afterwards.
    EXPECT_EQ(f->VarTree->Selected(), f->VarTree->Items()->GetFirstNode());
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(Entries(Report.Variables()), (V{" Texts", "Greeting", " Prices", "Fee", "Rate"}));
  EXPECT_EQ(VarToStr(Report.Variables()->GetVariable("Rate")), "1.5");
  EXPECT_EQ(VarToStr(Report.Variables()->GetVariable("Fee")), "");
}

// Deletes a category and adds another before cancelling; the editor changes its own copy, so the
// report's list must stay exactly as SetUp made it.
TEST_F(VarEditorTest, CancelLeavesTheReportsVariables) {
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickNode(f->VarTree, Find(f->VarTree, "Texts"));
    ClickOn(f->DeleteB);
    ClickOn(f->NewCategoryB);
    ClickOn(f->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_EQ(Entries(Report.Variables()), (V{" Prices", "Rate", "Tax", " Texts", "Greeting"}));
}

TEST_F(VarEditorTest, VariablesGoToAFileAndComeBackFromIt) {
  const String file = "/tmp/designer-variables-test.fd3";
  TScriptedDialogService dialogs;
  // One answer for the save and one for the load, both naming the same file.
  dialogs.AnswerFile(true, {file});
  dialogs.AnswerFile(true, {file});
  {
    TfrxVarEditorForm d(&Designer);
    H.Then([&] {
      auto* f = Shown<TfrxVarEditorForm>();
      ASSERT_NE(f, nullptr);
      ClickOn(f->SaveB);
      ClickOn(f->CancelB);
    });
    d.ShowModal();
  }
  // Emptied between saving and loading, so whatever the second form shows can have come from the
  // file alone.
  Report.Variables()->Clear();
  TfrxVarEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxVarEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickOn(f->LoadB);
    EXPECT_NE(Find(f->VarTree, "Greeting"), nullptr);
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(Entries(Report.Variables()), (V{" Prices", "Rate", "Tax", " Texts", "Greeting"}));
  // The quotes belong to the value, which is an expression holding a string literal, and they have
  // to survive the round trip.
  EXPECT_EQ(VarToStr(Report.Variables()->GetVariable("Greeting")), "'Hello'");
}
