#include <gtest/gtest.h>

#include <optional>

#include "platform/db/ADODB.h"

namespace {

// A link that writes down every handler call, as a data-aware control would see them.
class TRecordingLink : public TDataLink {
public:
  explicit TRecordingLink(std::vector<String>& log, const char* name = "link") : Log(log), LinkName(name) {}
  void ActiveChanged() override { Note("ActiveChanged " + std::to_string(Active())); }
  void CheckBrowseMode() override { Note("CheckBrowseMode"); }
  void DataSetChanged() override { Note("DataSetChanged"); }
  void DataSetScrolled(int distance) override { Note("DataSetScrolled " + std::to_string(distance)); }
  void EditingChanged() override { Note("EditingChanged " + std::to_string(Editing())); }
  void LayoutChanged() override { Note("LayoutChanged"); }
  void RecordChanged(TField* field) override { Note("RecordChanged " + (field ? field->FieldName() : String("-"))); }
  void UpdateData() override {
    Note("UpdateData");
    if (Pending) {
      DataSet()->FieldByName("Name")->SetAsString(*Pending);
      Pending.reset();
    }
  }
  void FocusControl(TField** field) override { Note("FocusControl " + (*field)->FieldName()); }
  std::optional<String> Pending;  // what the control would push into the row

private:
  void Note(const String& s) { Log.push_back(s); }
  std::vector<String>& Log;
  String LinkName;
};

class DataLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    Set.FieldDefs().Add("Id", ftInteger);
    Set.FieldDefs().Add("Name", ftString, 20);
    Source.SetDataSet(&Set);
    Source.OnStateChange = [&](TObject*) { Log.push_back("OnStateChange " + std::to_string(Source.State())); };
    Source.OnDataChange = [&](TObject*, TField* f) { Log.push_back("OnDataChange " + (f ? f->FieldName() : String("-"))); };
    Source.OnUpdateData = [&](TObject*) { Log.push_back("OnUpdateData"); };
    Link.SetDataSource(&Source);
  }

  void Fill(int n) {
    Set.Close();
    Set.CreateDataSet();
    for (int i = 1; i <= n; ++i) Set.AppendRecord({TDbValue::Integer(i), TDbValue::Text("n" + std::to_string(i))});
    Set.First();
    Log.clear();
  }

  std::vector<String> Take() {
    auto out = Log;
    Log.clear();
    return out;
  }

  std::vector<String> Log;
  TADODataSet Set;
  TDataSource Source;
  TRecordingLink Link{Log};
};

using L = std::vector<String>;

TEST_F(DataLinkTest, OpenScrollAndClose) {
  Set.CreateDataSet();
  EXPECT_EQ(Take(), (L{"ActiveChanged 1", "OnStateChange 1", "OnDataChange -"}));
  Set.AppendRecord({TDbValue::Integer(1), TDbValue::Text("a")});
  Set.AppendRecord({TDbValue::Integer(2), TDbValue::Text("b")});
  Set.First();
  Take();
  Set.Next();  // a window of one row moves by one
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "DataSetScrolled 1", "OnDataChange -"}));
  Set.Next();  // at the end already: the set reports a change, not a scroll
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "DataSetChanged", "OnDataChange -"}));
  Set.Next();  // nothing more to do
  EXPECT_EQ(Take(), (L{"CheckBrowseMode"}));
  Set.Close();
  EXPECT_EQ(Take(), (L{"ActiveChanged 0", "OnStateChange 0"}));
}

TEST_F(DataLinkTest, EditPostAndCancel) {
  Fill(2);
  Set.Edit();
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "EditingChanged 1", "OnStateChange 2", "RecordChanged -", "OnDataChange -"}));
  Set.FieldByName("Name")->SetAsString("x");
  EXPECT_EQ(Take(), (L{"RecordChanged Name", "OnDataChange Name"}));
  Link.Pending = "from control";
  Set.Post();
  // The link that pushes the edit does not hear of it again; the source does.
  EXPECT_EQ(Take(), (L{"UpdateData", "OnDataChange Name", "OnUpdateData", "CheckBrowseMode", "EditingChanged 0", "OnStateChange 1",
                       "DataSetChanged", "OnDataChange -"}));
  EXPECT_EQ(Set.FieldByName("Name")->AsString(), "from control") << "the control's pending edit went into the row";
  Set.Insert();
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "EditingChanged 1", "OnStateChange 3", "DataSetChanged", "OnDataChange -"}));
  Set.Cancel();
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "EditingChanged 0", "OnStateChange 1", "DataSetChanged", "OnDataChange -"}));
  // A data-aware control starts editing through its link.
  EXPECT_TRUE(Link.Edit());
  EXPECT_EQ(Set.State(), dsEdit);
  Set.Cancel();
  Source.SetAutoEdit(false);
  EXPECT_FALSE(Link.Edit());
  EXPECT_EQ(Set.State(), dsBrowse);
  Take();
  Set.FieldByName("Name")->FocusControl();
  EXPECT_EQ(Take(), (L{"FocusControl Name"}));
}

TEST_F(DataLinkTest, DisableControlsHoldsBackEventsUntilEnabled) {
  Fill(5);
  Set.DisableControls();
  EXPECT_TRUE(Set.ControlsDisabled());
  Set.Next();
  Set.Next();
  Set.Edit();
  Set.FieldByName("Name")->SetAsString("y");
  Set.Post();
  Set.DisableControls();  // nested
  Set.EnableControls();
  EXPECT_TRUE(Take().empty());
  Set.EnableControls();
  EXPECT_EQ(Take(), (L{"DataSetChanged", "OnDataChange -"}));
  // A layout change while disabled is reported as one.
  Set.DisableControls();
  Set.FieldByName("Name")->SetVisible(false);
  Set.Next();
  Set.EnableControls();
  EXPECT_EQ(Take(), (L{"LayoutChanged", "OnDataChange -"}));
  // Closing while disabled: the state change comes when enabled again.
  Set.DisableControls();
  Set.Close();
  Set.EnableControls();
  EXPECT_EQ(Take(), (L{"ActiveChanged 0", "OnStateChange 0"}));
}

TEST_F(DataLinkTest, DisabledSourceAndDetachedLink) {
  Fill(3);
  Source.SetEnabled(false);
  EXPECT_EQ(Take(), (L{"ActiveChanged 0", "OnStateChange 0"}));
  Set.Next();
  EXPECT_TRUE(Take().empty());
  Source.SetEnabled(true);
  EXPECT_EQ(Take(), (L{"ActiveChanged 1", "OnStateChange 1", "OnDataChange -"}));
  Link.SetDataSource(nullptr);
  EXPECT_EQ(Take(), (L{"ActiveChanged 0"}));
  Set.Next();
  EXPECT_EQ(Take(), (L{"OnDataChange -"}));
  {
    TDataSource temp;
    temp.SetDataSet(&Set);
  }  // a source freed before its data set leaves nothing behind
  Set.Next();
  EXPECT_EQ(Take(), (L{"OnDataChange -"}));
}

// A source moved from one open data set to another takes its links through the inactive
// state, so that each control lets go of the first set before it meets the second; the
// second set's rows then reach them, the first set's no longer do.
TEST_F(DataLinkTest, MovingTheSourceToAnotherOpenSetReopensTheLinks) {
  Fill(2);
  TADODataSet other;
  other.FieldDefs().Add("Id", ftInteger);
  other.FieldDefs().Add("Name", ftString, 20);
  other.CreateDataSet();
  other.AppendRecord({TDbValue::Integer(7), TDbValue::Text("x")});
  other.AppendRecord({TDbValue::Integer(8), TDbValue::Text("y")});
  other.First();
  Take();
  Source.SetDataSet(&other);
  EXPECT_EQ(Take(), (L{"ActiveChanged 0", "OnStateChange 0", "ActiveChanged 1", "OnStateChange 1", "OnDataChange -"}));
  EXPECT_EQ(Link.DataSet(), &other);
  Set.Next();
  EXPECT_TRUE(Take().empty());
  other.Next();
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "DataSetScrolled 1", "OnDataChange -"}));
  Source.SetDataSet(&other);  // the same set again changes nothing
  EXPECT_TRUE(Take().empty());
  Source.SetDataSet(nullptr);
  EXPECT_EQ(Take(), (L{"ActiveChanged 0", "OnStateChange 0"}));
}

TEST_F(DataLinkTest, BufferWindowFollowsTheCurrentRow) {
  Link.SetBufferCount(3);
  Fill(10);
  EXPECT_EQ(Link.RecordCount(), 3);
  EXPECT_EQ(Link.ActiveRecord(), 0);
  Set.MoveBy(2);
  EXPECT_EQ(Link.ActiveRecord(), 2);
  Take();
  Set.Next();  // the window scrolls by one
  EXPECT_EQ(Take(), (L{"CheckBrowseMode", "DataSetScrolled 1", "OnDataChange -"}));
  EXPECT_EQ(Link.ActiveRecord(), 2);
  // Reading another row of the window through ActiveRecord, then back.
  const TBookmark current = Set.Bookmark();
  Link.SetActiveRecord(0);
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 2);
  // The bookmark names the row being read, so a grid can remember rows of its window.
  const TBookmark first = Set.Bookmark();
  EXPECT_LT(Set.CompareBookmarks(first, current), 0);
  Link.SetActiveRecord(2);
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 4);
  EXPECT_EQ(Set.Bookmark(), current);
  Set.SetBookmark(first);
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 2);
  Set.MoveBy(2);
  Set.Last();
  EXPECT_EQ(Link.ActiveRecord(), 2);
  EXPECT_EQ(Link.RecordCount(), 3);
  Set.First();
  EXPECT_EQ(Link.ActiveRecord(), 0);
  // Moving away and back by the same distance puts the current row at a chosen window row.
  Set.MoveBy(5);  // row 6 at window row 2
  ASSERT_EQ(Link.ActiveRecord(), 2);
  const int wanted = 0;
  Set.MoveBy(Link.BufferCount() - 1 - wanted);
  Set.MoveBy(wanted - Link.BufferCount() + 1);
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 6);
  EXPECT_EQ(Link.ActiveRecord(), wanted);
  // An inserted row is part of the window.
  Set.Insert();
  EXPECT_EQ(Link.RecordCount(), 3);
  EXPECT_TRUE(Set.FieldByName("Id")->IsNull());
  Set.Cancel();
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 6);
  Fill(2);
  EXPECT_EQ(Link.RecordCount(), 2);
}

TEST_F(DataLinkTest, ReadOnlyLinkDoesNotEdit) {
  Fill(1);
  Link.SetReadOnly(true);
  EXPECT_FALSE(Link.Edit());
  Set.Edit();
  EXPECT_FALSE(Link.Editing());
  Set.Cancel();
}

}  // namespace
