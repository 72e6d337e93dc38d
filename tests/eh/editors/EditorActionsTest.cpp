// A host form's actions reach the data-aware edits: data-set actions work on the data source
// of the edit or check box, and the text commands work on the focused edit, a paste putting
// the record into edit mode first.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdActns.h"
#include "tests/eh/editors/DBTableFixture.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Joins a form with controls to a database of the test's own. SetUp gives the edits and the check
// box their field names but no data source; each test binds the control it needs, so that the
// actions find just that one.
class EditorActionsTest : public ::testing::Test, public TControlTest, public TDBTableFixture {
protected:
  TCustomDBEditEh* Edit = nullptr;
  TDBDateTimeEditEh* DateEdit = nullptr;
  TDBCheckBoxEh* Box = nullptr;
  TEdit* Other = nullptr;
  TActionList* List = nullptr;

  // The table must exist before the query opens on it. Sorting by Id fixes the order the tests
  // count on: First lands on 1, Beijing, and the next record is 2.
  void SetUp() override {
    OpenDatabase("ehactions_");
    Conn.Execute("create table kehu (Id integer, Name varchar(20), VIP bit, Since datetime)");
    Conn.Execute("insert into kehu values (1, 'Beijing', 1, '2026-01-02')");
    Conn.Execute("insert into kehu values (2, '上海', 0, '2026-03-04')");
    Conn.Execute("insert into kehu values (3, 'Guilin', 1, '2026-05-06')");
    OpenQuery("select * from kehu order by Id");
    Edit = Add<TCustomDBEditEh>(Form.get(), Bounds(20, 20, 120, 21));
    Edit->SetDataField("Name");
    DateEdit = Add<TDBDateTimeEditEh>(Form.get(), Bounds(20, 50, 120, 21));
    DateEdit->SetDataField("Since");
    Box = Add<TDBCheckBoxEh>(Form.get(), Bounds(20, 80, 120, 17));
    Box->SetDataField("VIP");
    Other = Add<TEdit>(Form.get(), Bounds(20, 110, 100, 21));
    List = new TActionList(Form.get());
    ShowForm();
  }
  // The form goes first, while the query and the source its bound controls refer to are still
  // open. The text command test leaves Edit bound when it ends.
  void TearDown() override {
    Form.reset();
    CloseDatabase();
  }
  template <class A>
  A* NewAction() {
    auto* a = new A(Form.get());
    a->SetActionList(List);
    return a;
  }
  // Runs the pending messages, so that the focus change has been handled before an action looks
  // for its target.
  void Focus(TWinControl* C) {
    C->SetFocus();
    H.RunUntilIdle();
  }
  // Start counts from 0. It is set before the length because in the VCL setting the start
  // collapses the selection.
  static void Select(TCustomEdit* E, int Start, int Length) {
    E->SetSelStart(Start);
    E->SetSelLength(Length);
  }
  int Id() { return Query.FieldByName("Id")->AsInteger(); }
};

// Each case binds one control and focuses either that control or the plain edit, so the actions
// must find the data source both through the focused control and without it.
TEST_F(EditorActionsTest, DataSetActionsWorkOnTheDataSourceOfEachBoundControl) {
  struct TCase {
    const char* Name;
    // Called with the source to bind the control and with nullptr to release it, so that the next
    // case again has a single bound control.
    std::function<void(TDataSource*)> Bind;
    TWinControl* Focused;
  };
  const std::vector<TCase> cases = {
      {"edit focused", [this](TDataSource* s) { Edit->SetDataSource(s); }, Edit},
      {"edit without the focus", [this](TDataSource* s) { Edit->SetDataSource(s); }, Other},
      {"date edit focused", [this](TDataSource* s) { DateEdit->SetDataSource(s); }, DateEdit},
      {"check box focused", [this](TDataSource* s) { Box->SetDataSource(s); }, Box},
      {"check box without the focus", [this](TDataSource* s) { Box->SetDataSource(s); }, Other},
  };
  auto* prior = NewAction<TDataSetPrior>();
  auto* next = NewAction<TDataSetNext>();
  auto* edit = NewAction<TDataSetEdit>();
  auto* cancel = NewAction<TDataSetCancel>();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Bind(&Source);  // the one bound control on the form
    Focus(c.Focused);
    Query.First();
    // Update is called by hand because Enabled holds the result of the last update. On the first
    // record there is nothing before it, so the action must be disabled; after the move to record
    // 2 it must be enabled.
    prior->Update();
    EXPECT_FALSE(prior->Enabled());
    EXPECT_TRUE(next->Execute());
    EXPECT_EQ(Id(), 2);
    prior->Update();
    EXPECT_TRUE(prior->Enabled());
    EXPECT_TRUE(edit->Execute());
    EXPECT_EQ(Query.State(), dsEdit);
    // Cancelling also brings the query back to browsing, so the next case starts from a record
    // that isn't being edited.
    EXPECT_TRUE(cancel->Execute());
    EXPECT_EQ(Query.State(), dsBrowse);
    c.Bind(nullptr);
  }
  // With no bound control on the form the actions have nothing to work on.
  Focus(Other);
  // The query is still open and is moved directly, so an Id that stays at 1 shows that the refused
  // action did not move it.
  Query.First();
  EXPECT_FALSE(next->Execute());
  EXPECT_EQ(Id(), 1);
}

TEST_F(EditorActionsTest, TextCommandsWorkOnTheFocusedEdit) {
  Edit->SetDataSource(&Source);
  auto* copy = NewAction<TEditCopy>();
  auto* cut = NewAction<TEditCut>();
  auto* paste = NewAction<TEditPaste>();
  auto* selectAll = NewAction<TEditSelectAll>();
  auto* del = NewAction<TEditDelete>();
  Focus(Edit);
  Edit->SetSelStart(0);
  Edit->SetSelLength(0);

  // Enabled as the edit's text and selection allow.
  Clipboard()->SetAsText("x");
  // Expected Enabled with nothing selected and with three characters selected. Paste is enabled in
  // both because the clipboard already holds text.
  struct TEnabledCase {
    TCustomAction* Action;
    bool WithoutSelection;
    bool WithSelection;
  };
  const TEnabledCase states[] = {
      {copy, false, true}, {cut, false, true}, {del, false, true}, {paste, true, true}, {selectAll, true, true}};
  for (const TEnabledCase& s : states) {
    Edit->SetSelLength(0);
    s.Action->Update();
    EXPECT_EQ(s.Action->Enabled(), s.WithoutSelection) << s.Action->ClassName();
    Edit->SetSelLength(3);
    s.Action->Update();
    EXPECT_EQ(s.Action->Enabled(), s.WithSelection) << s.Action->ClassName();
  }

  // Copying only reads, so the record must stay in browse mode, unlike with the paste that
  // follows.
  Select(Edit, 0, 3);
  ASSERT_TRUE(copy->Execute());
  EXPECT_EQ(Clipboard()->AsText(), "Bei");
  EXPECT_EQ(Query.State(), dsBrowse);

  // Pasting puts the record into edit mode before the text changes.
  Clipboard()->SetAsText("Nan");
  Select(Edit, 0, 3);
  ASSERT_TRUE(paste->Execute());
  EXPECT_EQ(Edit->Text(), "Nanjing");
  EXPECT_EQ(Query.State(), dsEdit);

  // Characters 3 to 6 of Nanjing are "jing"; the cut moves them to the clipboard and leaves "Nan",
  // which is why selecting all then gives a length of 3.
  Select(Edit, 3, 4);
  ASSERT_TRUE(cut->Execute());
  EXPECT_EQ(Clipboard()->AsText(), "jing");
  EXPECT_EQ(Edit->Text(), "Nan");

  ASSERT_TRUE(selectAll->Execute());
  EXPECT_EQ(Edit->SelLength(), 3);
  ASSERT_TRUE(del->Execute());
  EXPECT_EQ(Edit->Text(), "");

  // An edit without the focus is left alone: the focused plain edit takes the command.
  Query.Cancel();
  // The cancelled edit shows Beijing again and gets a selection of its own, so a copy sent to the
  // wrong control would put "Bei" on the clipboard instead of 广.
  Select(Edit, 0, 3);
  Other->SetText("广州");
  Focus(Other);
  Select(Other, 0, 1);
  ASSERT_TRUE(copy->Execute());
  EXPECT_EQ(Clipboard()->AsText(), "广");
  Clipboard()->SetAsText("x");
  ASSERT_TRUE(paste->Execute());
  EXPECT_EQ(Other->Text(), "x州");
  EXPECT_EQ(Edit->Text(), "Beijing");
  // The bound edit kept its text, and the record was not put into edit mode by a paste meant for
  // another control.
  EXPECT_EQ(Query.State(), dsBrowse);
}

}  // namespace
