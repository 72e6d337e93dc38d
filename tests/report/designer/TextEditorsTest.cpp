// The dialogs that edit a text object's text and format, and expressions.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxEditFormat.h"
#include "report/designer/frxEditMemo.h"
#include "report/designer/frxEditOptions.h"
#include "report/designer/frxEditSysMemo.h"
#include "report/designer/frxEditVar.h"
#include "platform/gfx/Picture.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "report/preview/frxCtrls.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// A designer whose expression editor answers with a set text.
class TTextExprDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  // Stands in for the expression dialog. An empty Answer plays the user who cancels: Expr is
  // overwritten with the empty text, but the false result tells the caller to insert nothing. The
  // call is counted either way.
  bool EditExpression(String& Expr) override {
    ++ExprCalls;
    Expr = Answer;
    return !Answer.empty();
  }
  // Must be set before the click that asks for an expression, since it is read at the moment of
  // the call.
  String Answer;
  int ExprCalls = 0;
};

// Joins the dialog helpers (H, Shown, ClickOn, ClickItem, TypeInto, Pick) with a report and a
// designer that is rebuilt for each test, so an Answer or a call count never carries over.
class TextEditorsTest : public ::testing::Test, public TDialogInput {
protected:
  // Declared before Designer, which is given its address: members are built in this order and
  // destroyed in reverse, so the report outlives the designer that points to it.
  TfrxReport Report;
  TTextExprDesigner Designer{&Report};
};

}  // namespace

// Walks the format dialog from a preset numeric format to a date format, and checks that OK writes
// both the kind and the format string back to Format().
TEST_F(TextEditorsTest, FormatDialogShowsTheCatalogueAndStoresTheChoiceOnOk) {
  TfrxFormatEditorForm d(nullptr);
  EXPECT_EQ(d.Caption(), "显示格式");
  // The preset must be in place before the dialog shows, because the selected category, the
  // selected row and the two edit boxes checked below are derived from it.
  d.Format()->SetKind(fkNumeric);
  d.Format()->SetFormatStr("%2.2n");
  d.Format()->SetDecimalSeparator(".");
  // The steps are queued before ShowModal, which does not return until the dialog closes. They
  // therefore have to end with a click or key that closes it. An ASSERT that fails inside the
  // lambda leaves only the lambda, not the test.
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CategoryLB->ItemIndex(), 1);
    EXPECT_EQ(s->FormatLB->Items()->Count(), 4);
    // The row is found by comparing format strings. Row 2 is the third numeric entry, whose text
    // "1,234.50;%2.2n" holds the sample before the semicolon and the format string after it.
    EXPECT_EQ(s->FormatLB->ItemIndex(), 2);
    EXPECT_EQ(s->FormatE->Text(), "%2.2n");
    EXPECT_EQ(s->SeparatorE->Text(), ".");
    EXPECT_TRUE(s->SeparatorE->Enabled());
    // Dates: the separator is no business of theirs.
    ClickItem(s->CategoryLB, 2);
    EXPECT_EQ(s->FormatLB->Items()->Count(), 7);
    EXPECT_FALSE(s->SeparatorE->Enabled());
    // Picking a row copies its format string into the edit box, and the edit box is what OK
    // stores. Row 2 of the dates gives "mmmm dd, yyyy".
    ClickItem(s->FormatLB, 2);
    EXPECT_EQ(s->FormatE->Text(), "mmmm dd, yyyy");
    H.SaveScreen("/tmp/designer-format.png");
    ClickOn(s->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.Format()->Kind(), fkDateTime);
  EXPECT_EQ(d.Format()->FormatStr(), "mmmm dd, yyyy");
}

// Covers a list entry without a semicolon. The four standard numeric formats fill rows 0 to 3, so
// the entry added here becomes row 4.
TEST_F(TextEditorsTest, FormatEntryWithoutASampleIsItsOwnFormatString) {
  // A translation may register a format without the sample part: the whole text is then
  // both what the list shows and the format string.
  frxGetResources()->AddString("fkNumber5", "%.3f");
  TfrxFormatEditorForm d(nullptr);
  d.Format()->SetKind(fkNumeric);
  d.Format()->SetFormatStr("%.3f");
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->FormatLB->Items()->Count(), 5);
    // The preset "%.3f" equals the whole text of the added entry, so that row is selected on
    // opening.
    EXPECT_EQ(s->FormatLB->ItemIndex(), 4);
    // Moves to another row first: the edit box already holds "%.3f" from the preset, so only a
    // change to "%g" and back proves that the click on row 4 fills it.
    ClickItem(s->FormatLB, 0);
    EXPECT_EQ(s->FormatE->Text(), "%g");
    ClickItem(s->FormatLB, 4);
    EXPECT_EQ(s->FormatE->Text(), "%.3f");
    ClickOn(s->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  // The text table is shared by the whole program, so the entry has to be undone. A key whose text
  // is the key itself reads like an unknown one, and the list goes back to four rows for later
  // tests.
  frxGetResources()->AddString("fkNumber5", "fkNumber5");
  EXPECT_EQ(d.Format()->FormatStr(), "%.3f");
}

// Shows the same dialog object several times. What OK stores in one round is what the next round
// opens with, so the order of the rounds matters.
TEST_F(TextEditorsTest, FormatDialogKeepsAnUnknownFormatAndStoresOneSeparatorCharacter) {
  TfrxFormatEditorForm d(nullptr);
  d.Format()->SetKind(fkNumeric);
  d.Format()->SetFormatStr("%9.1f");
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    // No row matches "%9.1f", so none is selected, yet the edit box still shows the string and OK
    // keeps it. Opening and confirming the dialog must not lose a hand-written format.
    EXPECT_EQ(s->FormatLB->ItemIndex(), -1);
    EXPECT_EQ(s->FormatE->Text(), "%9.1f");
    TypeInto(s->SeparatorE, ";:");
    ClickOn(s->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.Format()->FormatStr(), "%9.1f");
  // Two characters were typed, ";:", and only the first is stored.
  EXPECT_EQ(d.Format()->DecimalSeparator(), ";");

  // The first character is kept whole, also when it takes several bytes (a full-width
  // comma from a Chinese input method).
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    // The comma takes three bytes in UTF-8 and the full stop after it is dropped. Cutting the text
    // after one byte would store a broken character.
    s->SeparatorE->SetText("，.");
    ClickOn(s->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.Format()->DecimalSeparator(), "，");

  // An empty separator stores the system's; Cancel leaves the format alone.
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    s->SeparatorE->SetText("");
    ClickOn(s->OkB);
  });
  d.ShowModal();
  // Builds a one-character string from the system's separator character, to compare it with the
  // stored string.
  EXPECT_EQ(d.Format()->DecimalSeparator(), String(1, FormatSettings.DecimalSeparator));
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    // Changes the category to text before cancelling. The kind is still fkNumeric afterwards, so
    // the dialog works on its controls and writes to Format() only on OK.
    ClickItem(s->CategoryLB, 0);
    EXPECT_EQ(s->FormatLB->Items()->Count(), 0);
    ClickOn(s->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_EQ(d.Format()->Kind(), fkNumeric);

  // A translation may add a fifth numeric format.
  frxGetResources()->AddString("fkNumber5", "12%;%g%%");
  // The form was built before the fifth entry was added and still lists it, so the rows are read
  // from the text table after construction and not kept from it.
  H.Then([&] {
    auto* s = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FormatLB->Items()->Count(), 5);
    ClickItem(s->CategoryLB, 0);  // text: OK stores kind 0 with the typed string
    TypeInto(s->FormatE, "abc");
    ClickOn(s->OkB);
  });
  d.ShowModal();
  // Gives the key its own name again, so that the shared table offers four numeric formats to the
  // tests that follow.
  frxGetResources()->AddString("fkNumber5", "fkNumber5");
  EXPECT_EQ(d.Format()->Kind(), fkText);
  EXPECT_EQ(d.Format()->FormatStr(), "abc");
}

// Calls AggregateText directly on a dialog that is never shown. The last argument adds 1 for
// counting invisible bands and 2 for a running total, so both together give 3. Without a band, SUM
// leaves the flags out even when both are set.
TEST_F(TextEditorsTest, AggregateTextsFollowFunctionBandAndFlags) {
  TfrxSysMemoEditorForm d(&Designer);
  d.DataSetCB->Items()->Add("Tours");
  d.DataSetCB->SetItemIndex(0);
  d.DataFieldCB->Items()->Add("Price");
  d.DataFieldCB->SetItemIndex(0);
  d.DataBandCB->Items()->Add("MasterData1");
  // A typed expression takes the place of the data set and field, as in the AVG row. COUNT takes
  // no expression: its last row has "x" typed and still gives [COUNT(MasterData1,3)].
  struct {
    const char* Function;
    const char* Band;
    bool Invisible, Running;
    const char* Expression;
    const char* Expected;
  } cases[] = {
      {"SUM", "", true, true, "", "[SUM(<Tours.\"Price\">)]"},
      {"SUM", "MasterData1", false, false, "", "[SUM(<Tours.\"Price\">,MasterData1)]"},
      {"MAX", "MasterData1", true, true, "", "[MAX(<Tours.\"Price\">,MasterData1,3)]"},
      {"AVG", "MasterData1", false, true, "<Tours.\"Price\"> * 2", "[AVG(<Tours.\"Price\"> * 2,MasterData1,2)]"},
      {"COUNT", "", false, false, "", "[COUNT()]"},
      {"COUNT", "", true, false, "", "[COUNT(,1)]"},
      {"COUNT", "MasterData1", true, true, "x", "[COUNT(MasterData1,3)]"},
  };
  for (auto& c : cases) {
    d.FunctionCB->SetItemIndex(d.FunctionCB->Items()->IndexOf(c.Function));
    // An empty Band is not in the list, so IndexOf gives -1 and the box is left without a
    // selection.
    d.DataBandCB->SetItemIndex(d.DataBandCB->Items()->IndexOf(c.Band));
    d.CountInvisibleCB->SetChecked(c.Invisible);
    d.RunningTotalCB->SetChecked(c.Running);
    d.ExpressionE->SetText(c.Expression);
    EXPECT_EQ(d.AggregateText(), c.Expected) << c.Function << " " << c.Band;
  }
}

// Checks which mode the dialog opens in: a text that equals a system variable, or no text, selects
// the variable side, and other text selects the free text side, even when it contains a bracketed
// part.
TEST_F(TextEditorsTest, SystemTextDialogOpensOnTheKindOfTextAndBuildsTheResult) {
  struct {
    String Input;
    bool OnText;
  } opens[] = {{"[总页数#]\r\n", false}, {"", false}, {"Tours of [Date]\r\n", true}};
  for (auto& o : opens) {
    // A new dialog for each input, so that the mode chosen for one text cannot influence the next.
    TfrxSysMemoEditorForm d(&Designer);
    EXPECT_EQ(d.SysVariableCB->Items()->Count(), 6);
    d.Text = o.Input;
    H.Then([&] {
      auto* s = Shown<TfrxSysMemoEditorForm>();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->TextRB->Checked(), o.OnText) << o.Input;
      EXPECT_EQ(s->SysVariableRB->Checked(), !o.OnText) << o.Input;
      if (o.OnText) {
        EXPECT_EQ(s->TextE->Text(), "Tours of [Date]");
      } else {
        // Strips the closing line break, two characters, before comparing. The size is tested
        // first because it is unsigned: for the empty input, 0 - 2 would wrap round to a huge
        // length.
        EXPECT_EQ(s->SysVariableCB->Text(), o.Input.substr(0, o.Input.size() >= 2 ? o.Input.size() - 2 : 0));
      }
      ClickOn(s->CancelB);
    });
    EXPECT_EQ(d.ShowModal(), mrCancel);
    // Cancel leaves Text exactly as it was, including the line break that the edit box does not
    // show.
    EXPECT_EQ(d.Text, o.Input);
  }
  // A system variable picked, OK: the result is its text.
  TfrxSysMemoEditorForm d(&Designer);
  // Plain text opens the dialog on the text side, so the click on SysVariableRB below really
  // switches the mode.
  d.Text = "Welcome\r\n";
  H.Then([&] {
    auto* s = Shown<TfrxSysMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    ClickOn(s->SysVariableRB);
    Pick(s->SysVariableCB, "[当前页#] / [总页数#]");
    H.SaveScreen("/tmp/designer-systext.png");
    ClickOn(s->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  // The result replaces the old text completely and carries no closing line break.
  EXPECT_EQ(d.Text, "[当前页#] / [总页数#]");
}

// With AggregateOnly the dialog hides the text and variable parts and shrinks to the aggregate
// panel. The report is filled with one user data set and one band, to tell apart what the boxes
// offer and what they leave out.
TEST_F(TextEditorsTest, AggregateModeOffersTheCurrentPagesBandsAndTheReportsDataSets) {
  auto* tours = new TfrxUserDataSet(&Report);
  tours->SetUserName("Tours");
  tours->Fields()->Add("Price");
  Report.DataSets()->Add(tours);
  auto* page = new TfrxReportPage(&Report);
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  band->SetDataSet(tours);
  // The list of bands is taken from the designer's objects, which the test fills by hand; without
  // this line the band box would be empty.
  Designer.Objects() = {page, band};

  TfrxSysMemoEditorForm d(&Designer);
  // Has to be set before ShowModal, as the layout and caption follow from it when the dialog
  // shows.
  d.AggregateOnly = true;
  H.Then([&] {
    auto* s = Shown<TfrxSysMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Caption(), "插入合计");
    EXPECT_FALSE(s->TextE->Visible());
    EXPECT_FALSE(s->SysVariableRB->Visible());
    EXPECT_EQ(s->AggregatePanel->Top(), 4);
    // The window ends 33 pixels below the top of the OK button, so its height follows the button
    // after the panel has moved up.
    EXPECT_EQ(s->ClientHeight(), s->OKB->Top() + 33);
    EXPECT_EQ(s->DataBandCB->Items()->Count(), 1);
    // Only database data sets are offered: a user data set is not.
    EXPECT_EQ(s->DataSetCB->Items()->Count(), 0);
    Pick(s->DataBandCB, "MasterData1");
    // The band's data set is a user data set: the data set box stays as it was.
    EXPECT_EQ(s->DataSetCB->Text(), "");
    Pick(s->FunctionCB, "COUNT");
    ClickOn(s->CountInvisibleCB);
    H.SaveScreen("/tmp/designer-aggregate.png");
    ClickOn(s->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  // COUNT needs no field, so the empty data set box does no harm. The clicked box for invisible
  // bands adds the 1.
  EXPECT_EQ(d.Text, "[COUNT(MasterData1,1)]");
}

// A typed expression would win over the chosen field in the result, so choosing another data set
// or field must empty it.
TEST_F(TextEditorsTest, ChangingTheDataSetOrFieldClearsATypedExpression) {
  TfrxSysMemoEditorForm d(&Designer);
  d.AggregateOnly = true;
  auto* tours = new TfrxUserDataSet(&Report);
  tours->SetUserName("Tours");
  tours->Fields()->Add("Price");
  tours->Fields()->Add("Days");
  d.DataSetCB->Items()->Add("Tours");
  d.DataSetCB->SetItemIndex(0);
  d.ExpressionE->SetText("1 + 1");
  // Calls the handler itself, because setting the index from code is not relied on to raise the
  // change event.
  d.DataSetCBChange(nullptr);
  EXPECT_EQ(d.ExpressionE->Text(), "");
  d.ExpressionE->SetText("1 + 1");
  // The handler may be unset, hence the test before the call. If it is, the expression typed just
  // above stays and the next check fails, so a missing handler does not go unnoticed.
  if (d.DataFieldCB->OnChange) d.DataFieldCB->OnChange(d.DataFieldCB);
  EXPECT_EQ(d.ExpressionE->Text(), "");
}

// Covers inserting expressions at the caret, typing several lines, and closing by keyboard.
TEST_F(TextEditorsTest, MemoEditorEditsTheTextAndInsertsExpressions) {
  auto* page = new TfrxReportPage(&Report);
  auto* memo = new TfrxMemoView(page);
  memo->SetText("Hello");
  TfrxMemoEditorForm d(&Designer);
  d.MemoView = memo;
  // An answer that is one single <...> loses its angle brackets inside the square ones. "<A> +
  // <B>" also starts with < and ends with >, but it is a compound expression and must keep them.
  // An empty answer means cancelled.
  struct {
    String Answer;
    String Inserted;
  } cases[] = {
      {"<Tours.\"Price\">", "[Tours.\"Price\"]"},
      {"<A> + <B>", "[<A> + <B>]"},
      {"", ""},
  };
  H.Then([&] {
    auto* s = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Memo->Text(), memo->Text());
    EXPECT_EQ(s->Memo->SelStart(), 0);
    for (auto& c : cases) {
      s->Memo->SetText("x");
      // Puts the caret behind the "x", so that the inserted text is expected after it.
      s->Memo->SetSelStart(1);
      Designer.Answer = c.Answer;
      ClickOn(s->ExprB);
      EXPECT_EQ(s->Memo->Text(), "x" + c.Inserted) << c.Answer;
    }
    // Plain Enter makes a new line; Ctrl+Enter confirms.
    s->Memo->SetText("");
    // The keys that follow go to the focused control, so the memo is clicked first.
    ClickOn(s->Memo);
    H.Type("Tours");
    H.Key(VK_RETURN);
    H.Type("2027");
    H.SaveScreen("/tmp/designer-memo.png");
    H.Key(VK_RETURN, false, true);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  // One call for each row of the table, the cancelled one included.
  EXPECT_EQ(Designer.ExprCalls, 3);
  EXPECT_EQ(d.Memo->Lines()->Count(), 2);
  EXPECT_EQ(d.Memo->Lines()->Strings(1), "2027");

  // Escape cancels.
  H.Then([&] {
    ASSERT_NE(Shown<TfrxMemoEditorForm>(), nullptr);
    H.Key(VK_ESCAPE);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
}

// The expression button wraps with the memo object's own delimiters, here {{ and }}. The format
// button writes a mark of # and a letter for the kind, followed by the format string.
TEST_F(TextEditorsTest, MemoEditorUsesTheObjectsDelimitersAndPutsLocalFormatsInsideTheBracket) {
  auto* page = new TfrxReportPage(&Report);
  auto* memo = new TfrxMemoView(page);
  memo->SetExpressionDelimiters("{{,}}");
  TfrxMemoEditorForm d(&Designer);
  d.MemoView = memo;
  H.Then([&] {
    auto* s = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    Designer.Answer = "<Price>";
    ClickOn(s->ExprB);
    EXPECT_EQ(s->Memo->Text(), "{{Price}}");
    s->Memo->SetText("[Price]");
    // Position 7 is right behind the closing bracket of "[Price]".
    s->Memo->SetSelStart(7);
    // The format dialog: numbers, "%2.2n", separator ",".
    H.Then([&] {
      auto* f = Shown<TfrxFormatEditorForm>();
      ASSERT_NE(f, nullptr);
      ClickItem(f->CategoryLB, 1);
      ClickItem(f->FormatLB, 2);
      TypeInto(f->SeparatorE, ",");
      ClickOn(f->OkB);
    });
    ClickOn(s->LocalFormatB);
    // The mark moves in front of the bracket: " #n" and then "%2.2n" with its point replaced by
    // the chosen separator, which gives "%2,2n".
    EXPECT_EQ(s->Memo->Text(), "[Price #n%2,2n]");
    // Dates need no separator; away from a bracket the text goes at the caret.
    s->Memo->SetText("d");
    s->Memo->SetSelStart(1);
    H.Then([&] {
      auto* f = Shown<TfrxFormatEditorForm>();
      ASSERT_NE(f, nullptr);
      ClickItem(f->CategoryLB, 2);
      ClickItem(f->FormatLB, 0);
      ClickOn(f->OkB);
    });
    ClickOn(s->LocalFormatB);
    // The caret follows a plain "d", so " #d" and the first date format, "mm.dd.yyyy", are simply
    // added there.
    EXPECT_EQ(s->Memo->Text(), "d #dmm.dd.yyyy");
    ClickOn(s->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
}

// Leaves MemoView unset: the dialog also opens without an object to edit.
TEST_F(TextEditorsTest, MemoEditorWordWrapButtonWrapsTheText) {
  TfrxMemoEditorForm d(&Designer);
  H.Then([&] {
    auto* s = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    // The starting state is read and not assumed, so the test holds whether wrapping is on or off
    // at first.
    bool before = s->Memo->WordWrap();
    ClickOn(s->WordWrapB);
    EXPECT_EQ(s->WordWrapB->Down(), !before);
    EXPECT_EQ(s->Memo->WordWrap(), !before);
    // Wrapped lines never run past the right edge, so only the vertical bar is needed; turning
    // wrapping off brings back both.
    EXPECT_EQ(s->Memo->ScrollBars(), before ? ssBoth : ssVertical);
    ClickOn(s->WordWrapB);
    ClickOn(s->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
}

// The editor borrows the tabs of the data tree form and shows them in its own window. A double
// click on a field puts its expression at the memo's caret.
TEST_F(TextEditorsTest, ExpressionEditorInsertsTheTreesExpressionAtTheCaret) {
  auto* tours = new TfrxUserDataSet(&Report);
  tours->SetUserName("Tours");
  tours->Fields()->Add("Price");
  Report.DataSets()->Add(tours);
  String expr = "1 + ";
  H.Then([&] {
    auto* s = Shown<TfrxExprEditorForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Caption(), "表达式编辑器");
    EXPECT_EQ(s->ExprMemo->Text(), "1 + ");
    TfrxDataTreeForm* tree = s->DataTree();
    EXPECT_FALSE(tree->Visible());
    EXPECT_EQ(tree->Tabs->Parent(), s);
    // From the first root node to its first data set and then to that one's first field: Price of
    // Tours.
    TTreeNode* field = tree->DataTree->Items()->GetFirstNode()->Item(0)->Item(0);
    // Opens the parent nodes and scrolls to the field; a node inside a closed parent has no place
    // on the screen to click on.
    field->MakeVisible();
    TRect r = field->DisplayRect(true);
    // Position 4 is the end of "1 + ", where the expression is expected.
    s->ExprMemo->SetSelStart(4);
    EXPECT_TRUE(tree->DataTree->IsShowing());
    // Aims three pixels into the node's text and at half its height, converted to screen
    // coordinates, so that the click hits the label and not the space beside it.
    H.DoubleClick(tree->DataTree->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
    H.SaveScreen("/tmp/designer-expr.png");
    EXPECT_EQ(tree->DataTree->Selected(), field);
    EXPECT_EQ(s->ExprMemo->Text(), "1 + <Tours.\"Price\">");
    // The focus returns to the memo, so the user can go on typing behind the inserted text.
    EXPECT_TRUE(s->ExprMemo->Focused());
    ClickOn(s->OkB);
  });
  EXPECT_TRUE(frxEditExpression(&Designer, &Report, expr));
  EXPECT_EQ(expr, "1 + <Tours.\"Price\">");
  H.Then([&] {
    auto* s = Shown<TfrxExprEditorForm>();
    ASSERT_NE(s, nullptr);
    TypeInto(s->ExprMemo, "lost");
    ClickOn(s->CancelB);
  });
  // Cancel returns false and leaves the caller's string as the first round stored it.
  EXPECT_FALSE(frxEditExpression(&Designer, &Report, expr));
  EXPECT_EQ(expr, "1 + <Tours.\"Price\">");
}

// With UseObjectFont the editor takes name and size from the memo object, otherwise from the
// options. The object's red is used in neither case.
TEST_F(TextEditorsTest, MemoEditorTakesItsFontFromTheDesignersSettings) {
  auto* page = new TfrxReportPage(&Report);
  auto* memo = new TfrxMemoView(page);
  memo->Font()->SetName("Arial");
  memo->Font()->SetSize(16);
  memo->Font()->SetColor(clRed);
  TfrxDesignerOptions options;
  // Installs a getter that answers with the local options, and keeps the previous one. The lambda
  // holds references, so changes made to options in the loop below are seen when a dialog asks.
  TfrxDesignerOptionsGetter designerOptions = frxSetDesignerOptionsGetter([&](TfrxCustomDesigner* D, TfrxDesignerOptions& O) {
    EXPECT_EQ(D, &Designer);
    O = options;
    return true;
  });
  struct {
    bool ObjectFont;
    const char* Name;
    int Size;
  } cases[] = {{true, "Arial", 16}, {false, "Courier New", 11}};
  for (auto& c : cases) {
    options.UseObjectFont = c.ObjectFont;
    options.MemoFontName = "Courier New";
    options.MemoFontSize = 11;
    TfrxMemoEditorForm d(&Designer);
    d.MemoView = memo;
    H.Then([&] {
      auto* s = Shown<TfrxMemoEditorForm>();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Memo->Font()->Name(), c.Name);
      EXPECT_EQ(s->Memo->Font()->Size(), c.Size);
      EXPECT_NE(s->Memo->Font()->Color(), clRed) << "the object's colour is not used";
      if (c.ObjectFont) {
        EXPECT_EQ(s->Memo->Font()->Color(), clBlack);
      }
      ClickOn(s->CancelB);
    });
    d.ShowModal();
  }
  // The installed lambda refers to local variables of this test and must not outlive them, so the
  // previous getter is put back.
  frxSetDesignerOptionsGetter(std::move(designerOptions));
}

// Runs the aggregate dialog from inside the memo editor and checks that its result lands at the
// caret.
TEST_F(TextEditorsTest, MemoEditorInsertsAnAggregateFromTheSystemTextDialog) {
  auto* page = new TfrxReportPage(&Report);
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TfrxMemoView(band);
  Designer.Objects() = {page, band, memo};
  TfrxMemoEditorForm d(&Designer);
  d.MemoView = memo;
  H.Then([&] {
    auto* s = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    s->Memo->SetText("Total: ");
    s->Memo->SetSelStart(7);
    // Queued before the click on AggregateB, which does not return until the inner dialog is
    // closed.
    H.Then([&] {
      auto* a = Shown<TfrxSysMemoEditorForm>();
      ASSERT_NE(a, nullptr);
      EXPECT_TRUE(a->AggregateOnly);
      Pick(a->FunctionCB, "COUNT");
      Pick(a->DataBandCB, "MasterData1");
      ClickOn(a->OKB);
    });
    ClickOn(s->AggregateB);
    // Neither flag is set, so the band is the only argument and no number follows it.
    EXPECT_EQ(s->Memo->Text(), "Total: [COUNT(MasterData1)]");
    ClickOn(s->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
}

// The icon is set before the forms are built, because the expression and variables editors are
// checked straight after construction, without being shown.
TEST_F(TextEditorsTest, TheTextDialogsShowTheDesignersIcon) {
  TAlphaImage image;
  image.Width = image.Height = 16;
  image.Pixels.assign(16 * 16, 0xFF0000FFu);
  TIcon icon;
  icon.SetImage(image);
  Designer.SetIcon(&icon);
  // Compares pixels and not icon objects, as a form may hold its own copy of the image.
  auto sameIcon = [&](TForm* F) { return F->Icon()->Image().Pixels == image.Pixels; };
  TfrxExprEditorForm expr(&Designer);
  EXPECT_TRUE(sameIcon(&expr)) << "expression editor";
  TfrxVarEditorForm vars(&Designer);
  EXPECT_TRUE(sameIcon(&vars)) << "variables editor";
  // The memo editor takes it when it shows.
  auto* page = new TfrxReportPage(&Report);
  TfrxMemoEditorForm memo(&Designer);
  memo.MemoView = new TfrxMemoView(page);
  H.Then([&] {
    auto* s = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(sameIcon(s)) << "memo editor";
    H.Key(VK_ESCAPE);
  });
  EXPECT_EQ(memo.ShowModal(), mrCancel);
}
