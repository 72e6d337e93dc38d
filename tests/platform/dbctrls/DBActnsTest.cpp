// The data-set actions: their enabled state by the data set's state, the routing that finds
// their data source through the data-aware controls, and their published properties.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/rtl/Properties.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class DBActnsTest : public ::testing::Test, public TControlTest {
protected:
  TADODataSet Set;
  TDataSource Source;
  TActionList* List = nullptr;
  // In the order of the expectations' letters below.
  std::vector<TDataSetAction*> Actions;

  void SetUp() override {
    Set.FieldDefs().Add("Id", ftInteger);
    Set.FieldDefs().Add("Name", ftString, 12);
    Set.CreateDataSet();
    for (int i = 1; i <= 3; ++i) Set.AppendRecord({TDbValue::Integer(i), TDbValue::Text("N" + std::to_string(i))});
    Set.First();
    Source.SetDataSet(&Set);
    List = new TActionList(Form.get());
    Actions = {new TDataSetFirst(Form.get()),  new TDataSetPrior(Form.get()),  new TDataSetNext(Form.get()),
               new TDataSetLast(Form.get()),   new TDataSetInsert(Form.get()), new TDataSetDelete(Form.get()),
               new TDataSetEdit(Form.get()),   new TDataSetPost(Form.get()),   new TDataSetCancel(Form.get()),
               new TDataSetRefresh(Form.get())};
    for (TDataSetAction* a : Actions) a->SetActionList(List);
  }

  // "1" for each enabled action, "0" for each disabled one, after an update.
  String EnabledStates() {
    String states;
    for (TDataSetAction* a : Actions) {
      a->Update();
      states += a->Enabled() ? '1' : '0';
    }
    return states;
  }

  int Id() { return Set.FieldByName("Id")->AsInteger(); }
};

struct TStateCase {
  const char* Name;
  // Applied to a fresh data set of three rows standing on the first.
  std::function<void(TADODataSet&)> Prepare;
  // First Prior Next Last Insert Delete Edit Post Cancel Refresh
  const char* Expected;
};

TEST_F(DBActnsTest, EachActionIsEnabledByTheDataSetsState) {
  const TStateCase cases[] = {
      {"at the first row", [](TADODataSet&) {}, "0011111001"},
      {"inside", [](TADODataSet& s) { s.Next(); }, "1111111001"},
      {"at the last row", [](TADODataSet& s) { s.Last(); }, "1100111001"},
      {"past the end", [](TADODataSet& s) { s.Last(); s.Next(); }, "1100111001"},
      {"editing", [](TADODataSet& s) { s.Next(); s.Edit(); }, "1111010111"},
      {"inserting", [](TADODataSet& s) { s.Insert(); }, "0011010111"},
      {"empty", [](TADODataSet& s) { while (!s.IsEmpty()) s.Delete(); }, "0000101001"},
      {"read-only", [](TADODataSet& s) { s.Next(); s.SetReadOnly(true); }, "1111000001"},
      {"closed", [](TADODataSet& s) { s.Close(); }, "0000000000"},
  };
  for (const TStateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TADODataSet set;
    set.FieldDefs().Add("Id", ftInteger);
    set.CreateDataSet();
    for (int i = 1; i <= 3; ++i) set.AppendRecord({TDbValue::Integer(i)});
    set.First();
    Source.SetDataSet(&set);
    for (TDataSetAction* a : Actions) a->SetDataSource(&Source);
    c.Prepare(set);
    EXPECT_EQ(EnabledStates(), c.Expected);
    Source.SetDataSet(nullptr);
  }
}

TEST_F(DBActnsTest, ExecutingWorksOnTheActionsOwnDataSource) {
  for (TDataSetAction* a : Actions) a->SetDataSource(&Source);
  EXPECT_TRUE(Actions[2]->Execute());  // Next
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(Actions[3]->Execute());  // Last
  EXPECT_EQ(Id(), 3);
  EXPECT_FALSE(Actions[2]->Execute());  // Next at the end: disabled, nothing happens
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(Actions[1]->Execute());  // Prior
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(Actions[6]->Execute());  // Edit
  EXPECT_EQ(Set.State(), dsEdit);
  Set.FieldByName("Name")->SetAsString("Two");
  EXPECT_TRUE(Actions[7]->Execute());  // Post
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(Set.FieldByName("Name")->AsString(), "Two");
  EXPECT_TRUE(Actions[4]->Execute());  // Insert
  EXPECT_EQ(Set.State(), dsInsert);
  EXPECT_TRUE(Actions[8]->Execute());  // Cancel
  EXPECT_EQ(Set.RecordCount(), 3);
  EXPECT_TRUE(Actions[5]->Execute());  // Delete
  EXPECT_EQ(Set.RecordCount(), 2);
  EXPECT_TRUE(Actions[0]->Execute());  // First
  EXPECT_EQ(Id(), 1);
}

// Without a data source of its own an action works on the data source of the data-aware
// control that has the focus, or else of a visible one on the active form.
TEST_F(DBActnsTest, WithoutADataSourceTheFocusedDataControlsSourceIsTheTarget) {
  TADODataSet other;
  other.FieldDefs().Add("Id", ftInteger);
  other.CreateDataSet();
  for (int i = 10; i <= 12; ++i) other.AppendRecord({TDbValue::Integer(i)});
  other.First();
  TDataSource otherSource;
  otherSource.SetDataSet(&other);

  TDataSetNext* next = static_cast<TDataSetNext*>(Actions[2]);
  // No data control anywhere: nothing to work on, the action is disabled.
  ShowForm();
  EXPECT_FALSE(next->Update());
  EXPECT_FALSE(next->Enabled());
  EXPECT_FALSE(next->Execute());

  auto* edit = Add<TDBEdit>(Form.get(), Rect(10, 10, 200, 32));
  edit->SetDataSource(&Source);
  edit->SetDataField("Name");
  auto* text = Add<TDBEdit>(Form.get(), Rect(10, 50, 200, 72));
  text->SetDataSource(&otherSource);
  text->SetDataField("Id");
  H.RunUntilIdle();

  text->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(next->Execute());
  EXPECT_EQ(other.FieldByName("Id")->AsInteger(), 11);
  EXPECT_EQ(Id(), 1);

  edit->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(next->Execute());
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(other.FieldByName("Id")->AsInteger(), 11);

  // An action bound to a data source passes over controls of another one.
  next->SetDataSource(&otherSource);
  EXPECT_TRUE(next->Execute());
  EXPECT_EQ(other.FieldByName("Id")->AsInteger(), 12);
  EXPECT_EQ(Id(), 2);
  EXPECT_FALSE(next->HandlesTarget(&Source));
  EXPECT_TRUE(next->HandlesTarget(&otherSource));
  // A data source without a data set is no target.
  TDataSource empty;
  next->SetDataSource(nullptr);
  EXPECT_FALSE(next->HandlesTarget(&empty));
  EXPECT_FALSE(next->HandlesTarget(edit));
  text->SetDataSource(nullptr);
}

TEST_F(DBActnsTest, PublishedAndRegisteredAndTheDataSourceIsForgottenWhenFreed) {
  for (const char* name : {"TDataSetFirst", "TDataSetPrior", "TDataSetNext", "TDataSetLast", "TDataSetInsert",
                           "TDataSetDelete", "TDataSetEdit", "TDataSetPost", "TDataSetCancel", "TDataSetRefresh"}) {
    SCOPED_TRACE(name);
    TClass cls = GetClass(name);
    ASSERT_NE(cls, nullptr);
    for (const char* prop : {"DataSource", "Caption", "Enabled", "Hint", "ImageIndex", "ShortCut", "OnExecute"})
      EXPECT_NE(GetPropInfo(cls, prop), nullptr) << prop;
  }
  auto source = std::make_unique<TDataSource>();
  SetObjectProp(Actions[0], "DataSource", source.get());
  EXPECT_EQ(Actions[0]->DataSource(), source.get());
  EXPECT_EQ(GetObjectProp(Actions[0], "DataSource"), source.get());
  source.reset();
  EXPECT_EQ(Actions[0]->DataSource(), nullptr);
}

}  // namespace
