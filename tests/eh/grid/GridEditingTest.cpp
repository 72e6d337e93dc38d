// Editing cells as a user does: F2 or typing opens the cell editor, Enter writes the text
// into the record, Esc takes it back, check boxes toggle by click, Space and Delete; and the
// column rules behind it (cell kinds, check states, stepping through lists and numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "GridTestSupport.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/grid/DBGridEhStyle.h"
#include "eh/grid/DBGridEhImpExp.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "eh/editors/CalculatorEh.h"
#include "eh/editors/PopupListboxEh.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

namespace {

using namespace gridtest;

// trips: Id, Name, Seats, Paid (boolean), Status (text 'Y'/'N'/other), Start (date)
class GridEditingTest : public ::testing::Test {
protected:
  GridEditingTest() {
    Db = OpenFreshDatabase();
    Exec(*Db, "create table trips (Id integer primary key, Name varchar(20), Seats integer, Paid boolean, Status varchar(5), Start date)");
    Exec(*Db, "insert into trips values (1, 'Beijing', 30, 1, 'Y', '2026-05-01')");
    Exec(*Db, "insert into trips values (2, 'Shanghai', null, 0, 'n', null)");
    Exec(*Db, "insert into trips values (3, 'Guilin', 12, null, 'x', '2026-07-15')");
    Trips = OpenQuery(*Db, "select * from trips order by Id");
    Source.SetDataSet(Trips.get());
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetPosition(poDesigned);
    Form->SetBoundsRect(TRect{0, 0, 520, 200});
    Grid = new TDBGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 500, 180);
    Grid->SetDataSource(&Source);
    Form->Show();
    H.RunUntilIdle();
    Grid->SetFocus();
    H.RunUntilIdle();
  }
  ~GridEditingTest() override {
    Form.reset();
    Source.SetDataSet(nullptr);
  }

  TField* F(const char* Name) { return Trips->FieldByName(Name); }
  TColumnEh* Column(const char* FieldName) {
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->ColumnAt(i)->FieldName() == FieldName) return Grid->Columns()->ColumnAt(i);
    ADD_FAILURE() << "no column " << FieldName;
    return nullptr;
  }
  void SelectField(const char* FieldName) { Grid->SetSelectedIndex(Column(FieldName)->Index()); }
  TPoint DataCell(int DataCol, int DataRow) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), Grid->HeaderRows() + DataRow);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  void Type(const String& Text) {
    H.Type(Text);
    H.RunUntilIdle();
  }
  // Opens the editor of the field's cell and drops its list down (Alt+Down); the editor.
  TDBGridInplaceEdit* DropDownCell(const char* FieldName) {
    SelectField(FieldName);
    Key(VK_F2);
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    if (editor == nullptr) return nullptr;
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    return editor;
  }
  bool EditorShown() {
    return Grid->EditorMode() && Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Visible();
  }
  // The value a trip holds in the data set once its edit is over (the query keeps posted
  // records in memory; it does not write them back to the file).
  String Stored(const char* FieldName, int Id) {
    EXPECT_EQ(Trips->State(), dsBrowse);
    const TBookmarkStr here = Trips->GetBookmark();
    EXPECT_TRUE(Trips->Locate("Id", Variant(Id), {}));
    const String value = F(FieldName)->AsString();
    Trips->GotoBookmark(here);
    return value;
  }

  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Trips;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
};

// Ctrl+Enter on a cell with an ellipsis button runs the button's action and types nothing,
// also in a cell whose editor wraps its text over several lines (where a line feed would
// otherwise go into the text).
TEST_F(GridEditingTest, CtrlEnterOnAnEllipsisCellTypesNothing) {
  int clicks = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
  Column("Name")->SetButtonStyle(cbsEllipsis);
  for (const int lines : {0, 2}) {
    SCOPED_TRACE(lines);
    Grid->SetRowLines(lines);
    H.RunUntilIdle();
    SelectField("Name");
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->WordWrap(), lines > 1);
    Key(VK_END);
    const int before = clicks;
    Key(VK_RETURN, false, true);
    EXPECT_EQ(clicks, before + 1);
    EXPECT_EQ(editor->Text(), "Beijing");
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

// The cell editor answers for the column of the cell it stands over, and follows the grid
// from column to column.
TEST_F(GridEditingTest, TheEditorsColumnIsTheGridsCurrentColumn) {
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->CurrentColumn(), Column("Name"));
  Key(VK_TAB);
  EXPECT_EQ(Grid->CurrentColumn(), Column("Seats"));
  EXPECT_EQ(editor->CurrentColumn(), Column("Seats"));
}

TEST_F(GridEditingTest, F2OpensTheEditorAndEnterWritesTheTextIntoTheRecord) {
  SelectField("Name");
  ASSERT_FALSE(EditorShown());
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Beijing");
  EXPECT_EQ(Trips->State(), dsBrowse);
  // The whole text is selected: typing replaces it.
  Type("Lhasa");
  EXPECT_EQ(Trips->State(), dsEdit);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Lhasa");
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  Key(VK_RETURN);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(F("Name")->AsString(), "Lhasa");
  // Moving to the next record posts it.
  Key(VK_DOWN);
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Stored("Name", 1), "Lhasa");
  EXPECT_EQ(F("Id")->AsInteger(), 2);
}

// However the editor opens, the record stays in browse mode (no edit event, no edit mark)
// until the text changes: the editor always shown on every record reached edits none of them.
TEST_F(GridEditingTest, OpeningTheEditorLeavesTheRecordUnedited) {
  int edits = 0;
  Trips->BeforeEdit = [&](TDataSet*) { ++edits; };
  struct Case {
    const char* Name;
    std::function<void()> Open;
  };
  const Case cases[] = {
      {"F2", [&] { Key(VK_F2); }},
      {"Enter", [&] { Key(VK_RETURN); }},
      {"a click on the current cell", [&] {
         H.Click(DataCell(Column("Name")->Index(), 0));
         H.RunUntilIdle();
       }},
      {"an input method composing", [&] {
         SendMessage(Grid->Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
         H.RunUntilIdle();
       }},
      {"the editor always shown, moving over records and columns", [&] {
         Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor});
         H.RunUntilIdle();
         Key(VK_DOWN);
         Key(VK_DOWN);
         Key(VK_TAB);
         Key(VK_UP);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Trips->First();
    SelectField("Name");
    H.RunUntilIdle();
    c.Open();
    ASSERT_TRUE(EditorShown());
    EXPECT_FALSE(Grid->InplaceEditor()->ReadOnly());
    EXPECT_EQ(Trips->State(), dsBrowse);
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(Grid->DataLink()->Modified());
    // Leaving without a change writes nothing and still edits nothing.
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(Trips->State(), dsBrowse);
    EXPECT_EQ(edits, 0);
    Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoAlwaysShowEditor});
    Grid->HideEditor();
  }
}

// Every way of changing the editor's text starts the record's edit as it changes it, and
// what it made is written and posted; with or without an edit mask on the cell.
// While a layout update is open the cells are about to move: the editor does not open
// however it is asked for. An editor that is always shown opens once the update is over.
TEST_F(GridEditingTest, TheEditorWaitsForAnOpenLayoutUpdate) {
  const auto always = [&] { Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor}); };
  struct Case {
    const char* Name;
    std::function<void()> Before;  // before the update, the editor closed
    std::function<void()> Open;    // inside the update
    bool Always;                   // the editor is always shown after the update
  };
  const Case cases[] = {
      {"F2", [] {}, [&] { Key(VK_F2); }, false},
      {"a typed letter", [] {}, [&] { Type("a"); }, false},
      {"asked for by the program", [] {}, [&] { Grid->ShowEditor(); }, false},
      {"the editor always shown, switched on", [] {}, [&] { always(); }, true},
      {"the editor always shown, the data opened",
       [&] {
         always();
         Trips->Close();
       },
       [&] { Trips->Open(); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Trips->First();
    SelectField("Name");
    Grid->HideEditor();
    c.Before();
    H.RunUntilIdle();
    ASSERT_FALSE(EditorShown());
    Grid->BeginUpdateLayout();
    c.Open();
    H.RunUntilIdle();
    EXPECT_FALSE(EditorShown());
    Grid->EndUpdateLayout();
    H.RunUntilIdle();
    EXPECT_EQ(EditorShown(), c.Always);
    EXPECT_EQ(Trips->State(), dsBrowse);
    // Outside an update the same request opens it.
    if (!c.Always) {
      c.Open();
      EXPECT_TRUE(EditorShown());
      Key(VK_ESCAPE);
      Key(VK_ESCAPE);
    }
    Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoAlwaysShowEditor});
    Grid->HideEditor();
    H.RunUntilIdle();
  }
}

TEST_F(GridEditingTest, EveryChangeOfTheTextStartsTheEditAndIsPosted) {
  int edits = 0;
  Trips->BeforeEdit = [&](TDataSet*) { ++edits; };
  auto editor = [&] { return Grid->InplaceEditor(); };
  const char* const kMask = "aaaaaaaaaa;0;_";
  struct Case {
    const char* Field;
    const char* Mask;
    const char* Name;
    std::function<void()> Change;
    const char* Text;
  };
  const Case cases[] = {
      {"Name", "", "typing", [&] { Type("Xi"); }, "Xi"},
      {"Name", "", "input method text", [&] { Type("西安"); }, "西安"},
      {"Name", "", "Backspace", [&] { Key(VK_END); Key(VK_BACK); }, "Beijin"},
      {"Name", "", "Delete", [&] { Key(VK_HOME); Key(VK_DELETE); }, "eijing"},
      {"Name", "", "Ctrl+V", [&] { Key('V', false, true); }, "Lhasa"},
      {"Name", "", "Shift+Insert", [&] { Key(VK_INSERT, true); }, "Lhasa"},
      {"Name", "", "the paste message", [&] { editor()->Perform(WM_PASTE); }, "Lhasa"},
      {"Name", "", "Ctrl+X", [&] { Key('X', false, true); }, ""},
      {"Name", "", "Shift+Delete", [&] { Key(VK_DELETE, true); }, ""},
      {"Name", "", "the clear message", [&] { editor()->Perform(WM_CLEAR); }, ""},
      // Under a mask the positions left blank read as blanks.
      {"Name", kMask, "typing under a mask", [&] { Type("Xi"); }, "Xi        "},
      {"Name", kMask, "Backspace under a mask", [&] { Key(VK_HOME); Key(VK_RIGHT); Key(VK_BACK); }, " eijing   "},
      {"Name", kMask, "Delete under a mask", [&] { Key(VK_HOME); Key(VK_DELETE); }, " eijing   "},
      {"Name", kMask, "a paste under a mask", [&] { Key('V', false, true); }, "Lhasa     "},
      {"Name", kMask, "a cut under a mask", [&] { Key('X', false, true); }, "          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Column(c.Field)->SetEditMask(c.Mask);
    Trips->First();
    const String before = F(c.Field)->AsString();
    edits = 0;
    SelectField(c.Field);
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    ASSERT_EQ(Trips->State(), dsBrowse);
    Clipboard()->SetAsText("Lhasa");
    c.Change();
    EXPECT_EQ(editor()->Text(), c.Text);
    EXPECT_EQ(Trips->State(), dsEdit);
    EXPECT_GE(edits, 1);
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(Stored(c.Field, 1), c.Text);
    // The next case starts from the first record as it was.
    Trips->First();
    Trips->Edit();
    F(c.Field)->SetAsString(before);
    Trips->Post();
    Column(c.Field)->SetEditMask("");
  }
}

// In a table without records the editor opens on the empty row without adding a record;
// the first character typed adds it, and what was typed is posted.
TEST_F(GridEditingTest, TypingIntoAnEmptyTableAddsTheRecordAtTheFirstKey) {
  Exec(*Db, "create table stops (Id integer primary key, Place varchar(20))");
  auto stops = OpenQuery(*Db, "select * from stops");
  Source.SetDataSet(stops.get());
  H.RunUntilIdle();
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor});
  Grid->SetSelectedIndex(1);
  H.RunUntilIdle();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(stops->State(), dsBrowse);
  EXPECT_EQ(stops->RecordCount(), 0);
  Type("Lhasa");
  EXPECT_EQ(stops->State(), dsInsert);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Lhasa");
  Key(VK_RETURN);
  stops->Post();
  EXPECT_EQ(stops->RecordCount(), 1);
  EXPECT_EQ(stops->FieldByName("Place")->AsString(), "Lhasa");
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoAlwaysShowEditor});
  Source.SetDataSet(Trips.get());
}

// A record that cannot be edited (its source does not edit on its own) refuses every change:
// the key, paste, cut or listed entry is dropped, the text stays and nothing reaches the
// clipboard.
TEST_F(GridEditingTest, ARecordThatCannotBeEditedRefusesEveryChange) {
  Source.SetAutoEdit(false);
  Column("Status")->KeyList()->SetText("Y\nN");
  Column("Status")->PickList()->SetText("Yes\nNo");
  struct Case {
    const char* Field;
    const char* PickList;
    const char* Name;
    std::function<void()> Change;
  };
  const Case cases[] = {
      {"Name", "", "typing", [&] { Type("Q"); }},
      {"Name", "", "input method text", [&] { Type("西安"); }},
      {"Name", "", "Backspace", [&] { Key(VK_END); Key(VK_BACK); }},
      {"Name", "", "Delete", [&] { Key(VK_HOME); Key(VK_DELETE); }},
      {"Name", "", "Ctrl+V", [&] { Key('V', false, true); }},
      {"Name", "", "Ctrl+X", [&] { Key('X', false, true); }},
      {"Name", "", "Shift+Delete", [&] { Key(VK_DELETE, true); }},
      {"Name", "", "the clear message", [&] { Grid->InplaceEditor()->Perform(WM_CLEAR); }},
      {"Name", "Beijing\nHarbin", "a listed pick entry typed", [&] { Type("h"); }},
      {"Status", "", "a listed key-pick entry pasted", [&] {
         Clipboard()->SetAsText("n");
         Key('V', false, true);
       }},
      {"Name", "Beijing\nHarbin", "a pick entry moved to in the open list", [&] {
         H.Key(VK_DOWN, false, false, true);
         H.RunUntilIdle();
         Key(VK_DOWN);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (*c.PickList) Column(c.Field)->PickList()->SetText(c.PickList);
    Trips->First();
    SelectField(c.Field);
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    const String shown = Grid->InplaceEditor()->Text();
    ASSERT_FALSE(shown.empty());
    Clipboard()->SetAsText("Lhasa");
    c.Change();
    EXPECT_EQ(Grid->InplaceEditor()->Text(), shown);
    EXPECT_EQ(Trips->State(), dsBrowse);
    if (String(c.Name).find("X") != String::npos || String(c.Name) == "Shift+Delete") {
      EXPECT_EQ(Clipboard()->AsText(), "Lhasa");
    }
    Key(VK_ESCAPE);
    if (*c.PickList) Column(c.Field)->PickList()->Clear();
  }
}

// A listed entry typed into a pick-list cell or pasted into a key-pick cell, and a value
// chosen in a drop-down or stepped by the up-down button, start the edit as they are taken.
TEST_F(GridEditingTest, ListedEntriesAndChosenValuesStartTheEdit) {
  auto* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo");
  Column("Name")->PickList()->SetText("Beijing\nHarbin");
  auto altDown = [&] {
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
  };
  auto buttonClick = [&](bool Bottom) {
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    TEditButtonControlEh* button = editor->MainButton();
    ASSERT_NE(button, nullptr);
    H.Click(button->ClientToScreen({button->Width() / 2, Bottom ? button->Height() - 2 : 2}));
    H.RunUntilIdle();
  };
  struct Case {
    const char* Field;
    TColumnButtonStyleEh Style;
    const char* Name;
    std::function<void()> Change;
    const char* Stored;
  };
  const Case cases[] = {
      {"Name", cbsAuto, "a pick entry typed", [&] { Type("h"); }, "Harbin"},
      {"Status", cbsAuto, "a key-pick entry pasted", [&] {
         Clipboard()->SetAsText("n");
         Key('V', false, true);
       }, "N"},
      {"Name", cbsAuto, "a pick entry chosen in the list", [&] {
         altDown();
         Key(VK_DOWN);
         Key(VK_RETURN);
       }, "Harbin"},
      // The entry the keys moved to in the open list shows in the cell and stays there when
      // Tab leaves it.
      {"Name", cbsAuto, "a pick entry moved to in the list, left by Tab", [&] {
         altDown();
         Key(VK_DOWN);
         Key(VK_TAB);
       }, "Harbin"},
      {"Start", cbsAuto, "a day chosen in the calendar", [&] {
         altDown();
         Key(VK_RIGHT);
         Key(VK_RETURN);
       }, "2026-05-02"},
      {"Seats", cbsDropDown, "a calculator's result", [&] {
         altDown();
         Type("+1");
         Key(VK_RETURN);
         Key(VK_RETURN);
       }, "31"},
      {"Seats", cbsUpDown, "the up-down button", [&] { buttonClick(false); }, "31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Column(c.Field)->SetButtonStyle(c.Style);
    Trips->First();
    const Variant before = F(c.Field)->Value();
    SelectField(c.Field);
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    ASSERT_EQ(Trips->State(), dsBrowse);
    c.Change();
    EXPECT_EQ(Trips->State(), dsEdit);
    Key(VK_RETURN);
    Key(VK_DOWN);
    if (F(c.Field)->DataType() == ftDate || F(c.Field)->DataType() == ftDateTime) {
      Trips->First();
      EXPECT_EQ(F(c.Field)->AsDateTime(), EncodeDate(2026, 5, 2));
    } else {
      EXPECT_EQ(Stored(c.Field, 1), c.Stored);
    }
    Trips->First();
    Trips->Edit();
    F(c.Field)->SetValue(before);
    Trips->Post();
    Column(c.Field)->SetButtonStyle(cbsAuto);
  }
}

// A memo shown as text is edited with its line breaks as CR LF, whatever breaks the stored
// text has; a record change that leaves the text as it was does not disturb the editor.
TEST_F(GridEditingTest, AMemoShownAsTextEditsItsLinesWithCrLf) {
  Exec(*Db, "create table notes (Id integer primary key, Note text)");
  Exec(*Db, "insert into notes values (1, 'one' || char(10) || 'two' || char(13) || char(10) || 'three')");
  auto notes = OpenQuery(*Db, "select * from notes");
  Source.SetDataSet(notes.get());
  H.RunUntilIdle();
  ASSERT_EQ(notes->FieldByName("Note")->DataType(), ftMemo);
  Grid->SetMemoAsText(true);
  Grid->SetSelectedIndex(1);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->EditText(), "one\r\ntwo\r\nthree");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "one\r\ntwo\r\nthree");
  Grid->HideEditor();
  Source.SetDataSet(Trips.get());
}

// An input method starting to compose characters opens the cell's editor, so that what it
// composes goes into the cell; a cell that cannot be edited stays closed.
TEST_F(GridEditingTest, AnInputMethodStartingToComposeOpensTheEditor) {
  SelectField("Name");
  ASSERT_FALSE(EditorShown());
  SendMessage(Grid->Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
  H.RunUntilIdle();
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Beijing");
  Key(VK_ESCAPE);
  ASSERT_FALSE(EditorShown());
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoEditing});
  SendMessage(Grid->Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
  H.RunUntilIdle();
  EXPECT_FALSE(EditorShown());
}

TEST_F(GridEditingTest, TypingOpensTheEditorWithTheTypedCharacter) {
  SelectField("Name");
  Key(VK_DOWN);
  Type("W");
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "W");
  Type("uhan");
  // Leaving the row by the keyboard from inside the editor writes and posts the text.
  Key(VK_UP);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Stored("Name", 2), "Wuhan");
  EXPECT_EQ(F("Id")->AsInteger(), 1);
}

TEST_F(GridEditingTest, EscTakesTheTextBackAndASecondEscCancelsTheEdit) {
  SelectField("Name");
  Key(VK_F2);
  Type("Nowhere");
  Key(VK_ESCAPE);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  EXPECT_EQ(Trips->State(), dsEdit);
  Key(VK_ESCAPE);
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Stored("Name", 1), "Beijing");
  // F2 opens again on the unchanged text.
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Beijing");
}

// A column made current by the program (SelectedIndex, the first column bound to a field)
// is entered as a user enters it: the text typed into the cell being left goes into its
// field first, and the grid hears the old column's exit and the new one's entry.
TEST_F(GridEditingTest, AColumnSelectedByTheProgramWritesTheTypedTextFirst) {
  std::vector<String> heard;
  Grid->OnColExit = [&](TObject*) { heard.push_back("exit " + Grid->SelectedField()->FieldName()); };
  Grid->OnColEnter = [&](TObject*) { heard.push_back("enter " + Grid->SelectedField()->FieldName()); };
  struct TCase {
    const char* Way;
    std::function<void()> Select;
  };
  const TCase cases[] = {
      {"SelectedIndex", [&] { Grid->SetSelectedIndex(Column("Status")->Index()); }},
      {"by field", [&] { Grid->SelectColumnByField(F("Status")); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    heard.clear();
    SelectField("Name");
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    Type(String("Lhasa ") + c.Way);
    heard.clear();
    c.Select();
    H.RunUntilIdle();
    EXPECT_EQ(Grid->SelectedField(), F("Status"));
    EXPECT_EQ(F("Name")->AsString(), String("Lhasa ") + c.Way);
    EXPECT_EQ(heard, (std::vector<String>{"exit Name", "enter Status"}));
    Key(VK_DOWN);
    Key(VK_UP);
    EXPECT_EQ(Stored("Name", 1), String("Lhasa ") + c.Way);
  }
}

TEST_F(GridEditingTest, ANumberCellTakesOnlyNumberCharacters) {
  SelectField("Seats");
  Type("a");
  EXPECT_FALSE(EditorShown());
  Type("4");
  ASSERT_TRUE(EditorShown());
  Type("x2");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "42");
  Key(VK_RETURN);
  EXPECT_EQ(F("Seats")->AsInteger(), 42);
}

// A pick list offers values of a number field without changing what the field takes: a
// letter typed past the list's entries is refused as in a plain number cell. With a key
// list the cell edits the pick texts, and any character may be typed.
TEST_F(GridEditingTest, ANumberCellWithAPickListStillTakesOnlyNumberCharacters) {
  TColumnEh* seats = Column("Seats");
  seats->PickList()->SetCommaText("10,20");
  SelectField("Seats");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  Grid->InplaceEditor()->SelectAll();
  Type("3x5");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "35");
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  seats->KeyList()->SetCommaText("10,20");
  seats->PickList()->SetCommaText("ten,twenty");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  Grid->InplaceEditor()->SelectAll();
  Type("tw");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "twenty");
}

TEST_F(GridEditingTest, NothingIsWrittenThroughAReadOnlyGridOrColumn) {
  SelectField("Name");
  Grid->SetReadOnly(true);
  Type("Q");
  if (EditorShown()) {
    EXPECT_TRUE(Grid->InplaceEditor()->ReadOnly());
    Key(VK_RETURN);
  }
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  EXPECT_EQ(Trips->State(), dsBrowse);

  Grid->SetReadOnly(false);
  Column("Name")->SetReadOnly(true);
  Key(VK_F2);
  if (EditorShown()) {
    EXPECT_TRUE(Grid->InplaceEditor()->ReadOnly());
    Type("Q");
    Key(VK_RETURN);
  }
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  EXPECT_FALSE(Column("Name")->IsModifiable(false));
  EXPECT_TRUE(Column("Seats")->IsModifiable(false));
}

TEST_F(GridEditingTest, CtrlQuoteCopiesTheValueOfTheRecordAbove) {
  SelectField("Seats");
  Key(VK_DOWN);
  ASSERT_EQ(F("Id")->AsInteger(), 2);
  ASSERT_TRUE(F("Seats")->IsNull());
  Key(222, false, true);
  EXPECT_EQ(F("Seats")->AsInteger(), 30);
  Key(VK_DOWN);
  EXPECT_EQ(Stored("Seats", 2), "30");
}

// An editor always shown closes when the indicator's title selects everything (the next move
// would drop that selection), and opens again when the same press drops it.
TEST_F(GridEditingTest, SelectingEverythingClosesTheAlwaysShownEditorUntilTheSelectionGoes) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect, dgoAlwaysShowEditor});
  SelectField("Name");
  H.RunUntilIdle();
  ASSERT_TRUE(EditorShown());
  const TRect corner = Grid->CellRect(0, 0);
  const TPoint cornerPoint = Grid->ClientToScreen({(corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2});
  H.Click(cornerPoint);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  EXPECT_FALSE(EditorShown());
  H.Click(cornerPoint);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Beijing");
}

// A selection of cells that the next move would drop keeps the editor closed; a selection
// that stays does not.
TEST_F(GridEditingTest, TheEditorStaysClosedOverASelectionTheNextMoveDrops) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  for (const bool clears : {true, false}) {
    SCOPED_TRACE(clears);
    TDataGridOptionsEh x = Grid->ExtendedOptions();
    if (clears) x.Include(dgxClearSelection);
    else x.Exclude(dgxClearSelection);
    Grid->SetExtendedOptions(x);
    SelectField("Name");
    Key(VK_RIGHT, true);  // a rectangle over Name and Seats
    ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
    Key(VK_F2);
    EXPECT_EQ(EditorShown(), !clears);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Grid->Selection()->Clear();
    ASSERT_EQ(Trips->State(), dsBrowse);
  }
}

namespace {
class TEditRulesGrid : public TDBGridEh {
public:
  using TDBGridEh::TDBGridEh;
  using TDBGridEh::CanEditModify;
};
}  // namespace

// A check box is stepped, never edited as text: asking whether its cell may be edited
// neither answers yes nor starts an edit of the record.
// Selected rows show whether the grid is the control in use: when the focus leaves the cell
// editor for another control they are painted as inactive at once, and as active again
// when it comes back.
TEST_F(GridEditingTest, SelectedRowsFollowTheFocusLeavingAndEnteringTheCellEditor) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 182, 100, 16);
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect, dgoAlwaysShowEditor});
  Grid->SetAllowedSelections(TDBGridEhAllowedSelections{SelectionRows});
  H.RunUntilIdle();
  Trips->Last();
  Grid->Selection()->Rows()->SelectCurrentRow(true);
  Trips->First();
  SelectField("Name");
  Grid->ShowEditor();
  H.RunUntilIdle();
  ASSERT_TRUE(EditorShown());
  ASSERT_TRUE(Grid->InplaceEditor()->Focused());
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(Column("Seats")->Index()), Grid->HeaderRows() + 2);
  const TPoint p = Grid->ClientToScreen({r.Right - 3, r.Bottom - 3});
  // The colours a full repaint gives, with the focus in the editor and elsewhere.
  auto repainted = [&] {
    Grid->Invalidate();
    H.RunUntilIdle();
    return H.Pixel(p);
  };
  const std::uint32_t active = repainted();
  other->SetFocus();
  H.RunUntilIdle();
  const std::uint32_t left = H.Pixel(p);
  const std::uint32_t inactive = repainted();
  ASSERT_NE(active, inactive);
  EXPECT_EQ(left, inactive);
  Grid->InplaceEditor()->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(p), active);
}

TEST_F(GridEditingTest, ACheckBoxCellIsNotEditedAsText) {
  auto* grid = new TEditRulesGrid(Form.get());
  grid->SetParent(Form.get());
  grid->SetBounds(0, 0, 500, 180);
  grid->SetDataSource(&Source);
  H.RunUntilIdle();
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Columns()->ColumnAt(i)->FieldName() == "Paid") grid->SetSelectedIndex(i);
  ASSERT_EQ(grid->CurrentColumn()->CellKind(), cckCheckbox);
  EXPECT_FALSE(grid->CanEditModify());
  EXPECT_EQ(Trips->State(), dsBrowse);
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Columns()->ColumnAt(i)->FieldName() == "Name") grid->SetSelectedIndex(i);
  EXPECT_TRUE(grid->CanEditModify());
  EXPECT_EQ(Trips->State(), dsEdit);
  Trips->Cancel();
}

TEST_F(GridEditingTest, ACheckBoxCellTogglesByClickSpaceAndClearsByDelete) {
  TColumnEh* paid = Column("Paid");
  ASSERT_EQ(paid->CellKind(), cckCheckbox);
  const int col = paid->Index();
  // Record 1 is paid. A click on its box (not current yet) steps it.
  H.Click(DataCell(col, 0));
  H.RunUntilIdle();
  EXPECT_FALSE(EditorShown());
  EXPECT_FALSE(F("Paid")->AsBoolean());
  EXPECT_EQ(paid->CheckboxState(), cbUnchecked);
  Type(" ");
  EXPECT_TRUE(F("Paid")->AsBoolean());
  // A double click steps once only.
  H.DoubleClick(DataCell(col, 0));
  H.RunUntilIdle();
  EXPECT_FALSE(F("Paid")->AsBoolean());
  // Delete clears a check box whose field is not required; so does Shift+Delete when there
  // is nothing to cut.
  Key(VK_DELETE);
  EXPECT_TRUE(F("Paid")->IsNull());
  EXPECT_EQ(paid->CheckboxState(), cbGrayed);
  Type(" ");
  ASSERT_FALSE(F("Paid")->IsNull());
  Key(VK_DELETE, true);
  EXPECT_TRUE(F("Paid")->IsNull());
  // A grayed box steps to checked.
  Type(" ");
  EXPECT_EQ(paid->CheckboxState(), cbChecked);
  Key(VK_DOWN);
  EXPECT_EQ(Stored("Paid", 1), "True");
  // The box of another record: a click moves there and steps it.
  H.Click(DataCell(col, 2));
  H.RunUntilIdle();
  EXPECT_EQ(F("Id")->AsInteger(), 3);
  EXPECT_TRUE(F("Paid")->AsBoolean());
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-checks.png");
}

// OnCellClick of a click on a check box comes before the box steps: the handler reads the
// value the user clicked on; the box has stepped once the click is over.
TEST_F(GridEditingTest, ACellClickOnACheckBoxFiresBeforeTheBoxSteps) {
  TColumnEh* paid = Column("Paid");
  std::vector<bool> seen;
  Grid->OnCellClick = [&](TColumnEh* c) {
    if (c == paid) seen.push_back(F("Paid")->AsBoolean());
  };
  ASSERT_TRUE(F("Paid")->AsBoolean());
  H.Click(DataCell(paid->Index(), 0));
  H.RunUntilIdle();
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_FALSE(F("Paid")->AsBoolean());
}

// A click on an image cell steps its value to the next key, a click with Shift to the one
// before; a double click with DblClickNextVal steps once, backwards with Shift.
TEST_F(GridEditingTest, ShiftStepsAnImageCellBackwards) {
  TImageList images(16, 16);
  TColumnEh* status = Column("Status");
  status->SetImageList(&images);
  status->KeyList()->SetText("Y\nn\nx");
  ASSERT_EQ(status->CellKind(), cckImage);
  const int col = status->Index();
  H.Click(DataCell(col, 0));
  H.RunUntilIdle();
  EXPECT_EQ(F("Status")->AsString(), "n");
  H.Advance(1000);  // no double click
  H.KeyDown(VK_SHIFT);
  H.Click(DataCell(col, 0));
  H.KeyUp(VK_SHIFT);
  H.RunUntilIdle();
  EXPECT_EQ(F("Status")->AsString(), "Y");
  status->SetDblClickNextVal(true);
  H.Advance(1000);
  H.KeyDown(VK_SHIFT);
  H.DoubleClick(DataCell(col, 0));
  H.KeyUp(VK_SHIFT);
  H.RunUntilIdle();
  EXPECT_EQ(F("Status")->AsString(), "x");
  EXPECT_EQ(F("Id")->AsInteger(), 1);
}

// A double click in the open cell editor of a DblClickNextVal column steps the value, as
// the up-down buttons do: a pick list to its next entry (wrapping), a number by one, and
// backwards with Shift. Without DblClickNextVal the double click only selects.
TEST_F(GridEditingTest, ADoubleClickInTheEditorStepsTheValueOfADblClickNextValColumn) {
  Column("Name")->PickList()->SetText("Beijing\nGuilin\nShanghai");
  struct TCase {
    const char* Field;
    bool NextVal;
    bool Shift;
    const char* Text;
  } cases[] = {
      {"Name", true, false, "Guilin"},
      {"Name", true, true, "Shanghai"},
      {"Seats", true, false, "31"},
      {"Seats", true, true, "29"},
      {"Seats", false, false, "30"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + (c.NextVal ? "" : " plain") + (c.Shift ? " Shift" : ""));
    Column(c.Field)->SetDblClickNextVal(c.NextVal);
    SelectField(c.Field);
    Key(VK_F2);
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(EditorShown());
    const TRect text = editor->TextArea();
    H.Advance(1000);
    if (c.Shift) H.KeyDown(VK_SHIFT);
    H.DoubleClick(editor->ClientToScreen({(text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2}));
    if (c.Shift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
    EXPECT_EQ(editor->Text(), c.Text);
    Key(VK_RETURN);
    EXPECT_EQ(F(c.Field)->AsString(), c.Text);
    // The trip as it was, for the next case.
    Trips->Cancel();
    Trips->Edit();
    F(c.Field)->SetAsString(std::string(c.Field) == "Name" ? "Beijing" : "30");
    Trips->Post();
    H.RunUntilIdle();
  }
}

// The cell parameters the column's event leaves decide the check box drawn: here a paid
// trip is shown grey (undecided), the others as their field says.
TEST_F(GridEditingTest, TheCellParametersDecideTheCheckBoxDrawn) {
  TColumnEh* paid = Column("Paid");
  ASSERT_EQ(paid->CellKind(), cckCheckbox);
  paid->OnGetCellParams = [&](TObject*, bool, TColCellParamsEh& Params) {
    if (Trips->FieldByName("Id")->AsInteger() == 1) Params.CheckboxState = cbGrayed;
  };
  Grid->SelectDataColumn(Column("Name")->Index());
  Grid->Invalidate();
  H.RunUntilIdle();
  // Inside the box, just within its sunken border: grey for undecided, the window colour else.
  auto inside = [&](int DataRow) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(paid->Index()), Grid->HeaderRows() + DataRow);
    const int x = (r.Left + r.Right - 13) / 2, y = (r.Top + r.Bottom - 13) / 2;
    return H.Pixel(Grid->ClientToScreen({x + 2, y + 2}));
  };
  const std::uint32_t face = ColorToRGB(clBtnFace), window = ColorToRGB(clWindow);
  ASSERT_NE(face, window);
  EXPECT_EQ(inside(0), face) << "record 1 is paid, shown undecided by its cell parameters";
  EXPECT_EQ(inside(1), window) << "record 2 is not paid";
  EXPECT_EQ(inside(2), face) << "record 3's payment is unknown";
}

// A cell's check box is sunken as a window's check box is, and flat in a flat grid: a
// single shadow line around it, inside a strip of the cell's colour.
TEST_F(GridEditingTest, ACellsCheckBoxIsFlatInAFlatGrid) {
  TColumnEh* paid = Column("Paid");
  ASSERT_EQ(paid->CellKind(), cckCheckbox);
  Grid->SelectDataColumn(Column("Name")->Index());
  const std::uint32_t shadow = ColorToRGB(clBtnShadow), dark = ColorToRGB(cl3DDkShadow);
  ASSERT_NE(shadow, dark);
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "sunken");
    Grid->SetFlat(flat);
    Grid->Invalidate();
    H.RunUntilIdle();
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(paid->Index()), Grid->HeaderRows() + 1);
    const int x = (r.Left + r.Right - 13) / 2, y = (r.Top + r.Bottom - 13) / 2;
    auto at = [&](int DX, int DY) { return H.Pixel(Grid->ClientToScreen({x + DX, y + DY})); };
    const std::uint32_t cell = H.Pixel(Grid->ClientToScreen({r.Left + 2, r.Bottom - 2}));
    if (flat) {
      EXPECT_EQ(at(0, 0), cell);
      EXPECT_EQ(at(1, 1), shadow);
      EXPECT_EQ(at(11, 11), shadow);
    } else {
      EXPECT_EQ(at(0, 0), shadow);
      EXPECT_EQ(at(1, 1), dark);
    }
  }
}

// The editor takes no more characters than a text field holds; a cell that shows pick
// texts for keys has no limit (its text is not what is stored).
TEST_F(GridEditingTest, TheEditLimitIsTheTextFieldsSize) {
  struct TCase {
    const char* Field;
    const char* Picks;
    const char* Keys;
    int Limit;
  };
  const TCase cases[] = {
      {"Name", "", "", 20},
      {"Name", "Beijing\nShanghai", "", 20},
      {"Name", "Beijing\nShanghai", "B\nS", 0},
      {"Seats", "", "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " picks " + c.Picks + " keys " + c.Keys);
    TColumnEh* column = Column(c.Field);
    column->PickList()->SetText(c.Picks);
    column->KeyList()->SetText(c.Keys);
    SelectField(c.Field);
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), c.Limit);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    column->PickList()->Clear();
    column->KeyList()->Clear();
  }
}

TEST_F(GridEditingTest, TheEditorSitsOverTheCellItEdits) {
  SelectField("Name");
  Key(VK_DOWN);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  const TRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
  const TRect bounds = Grid->InplaceEditor()->BoundsRect();
  EXPECT_EQ(bounds.Left, cell.Left);
  EXPECT_EQ(bounds.Top, cell.Top);
  Type("Harbin");
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-editor.png");
  // A click on another record writes and posts the typed text first.
  H.Click(DataCell(Column("Seats")->Index(), 0));
  H.RunUntilIdle();
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Stored("Name", 2), "Harbin");
}

// --- column rules on their own ---

TEST_F(GridEditingTest, CheckStatesOfATextFieldFollowTheKeyList) {
  TColumnEh* status = Column("Status");
  status->SetCheckboxes(true);
  status->KeyList()->SetText("Y;Yes\nN");
  struct Case {
    const char* text;
    TCheckBoxState state;
  };
  for (const Case& c : {Case{"yes", cbChecked}, Case{"Y", cbChecked}, Case{"n", cbUnchecked}, Case{"maybe", cbGrayed}}) {
    Trips->Edit();
    F("Status")->SetAsString(c.text);
    EXPECT_EQ(status->CheckboxState(), c.state) << c.text;
    Trips->Cancel();
  }
  Trips->Edit();
  F("Status")->SetAsString("n");
  status->ApplyCheckboxState(cbChecked);
  EXPECT_EQ(F("Status")->AsString(), "Y");
  status->ApplyCheckboxState(cbUnchecked);
  EXPECT_EQ(F("Status")->AsString(), "N");
  status->ApplyCheckboxState(cbGrayed);
  EXPECT_TRUE(F("Status")->IsNull());
  Trips->Cancel();
  // With one key line a text that is not checked is grayed.
  status->KeyList()->SetText("Y");
  EXPECT_EQ(status->CheckboxState(), cbChecked);
  Trips->Next();
  EXPECT_EQ(status->CheckboxState(), cbGrayed);
}

TEST_F(GridEditingTest, CellKindsFollowTheColumnSettings) {
  TColumnEh* name = Column("Name");
  EXPECT_EQ(name->CellKind(), cckCommon);
  name->PickList()->SetText("Beijing\nGuilin");
  EXPECT_EQ(name->CellKind(), cckPickList);
  EXPECT_EQ(name->EditStyle(), iesPickList);
  name->KeyList()->SetText("B\nG");
  EXPECT_EQ(name->CellKind(), cckKeyPickList);
  name->SetCheckboxes(true);
  EXPECT_EQ(name->CellKind(), cckCheckbox);
  EXPECT_EQ(Column("Seats")->EditStyle(), iesSimple);
  Column("Seats")->SetButtonStyle(cbsUpDown);
  EXPECT_EQ(Column("Seats")->EditStyle(), iesUpDown);
}

// A key list changes a cell's text only once it has entries: its (empty) list objects,
// made by a drop-down or by writing the column to a stored form, leave the field's text in
// the cell, in an export too. An image column shows no text; a display format applies to
// numbers and dates, and empties any other cell.
TEST_F(GridEditingTest, TheCellTextFollowsAKeyListOnlyWhenItHasEntries) {
  TColumnEh* name = Column("Name");
  TColumnEh* seats = Column("Seats");
  Trips->First();
  {
    TMemoryStream stored;
    TWriter writer(&stored);
    writer.WriteProperties(name);
    writer.WriteListEnd();
  }
  name->KeyList();
  name->PickList();
  EXPECT_EQ(name->CellDisplayText(), "Beijing");
  TStringStream exported("");
  ExportGridToStream(TDBGridEhExportAsText::StaticClass(), Grid, &exported, true);
  EXPECT_NE(exported.DataString().find("1\tBeijing\t30"), String::npos) << exported.DataString();

  TImageList images(Form.get());
  name->SetImageList(&images);
  EXPECT_EQ(name->CellDisplayText(), "");
  name->SetShowImageAndText(true);
  EXPECT_EQ(name->CellDisplayText(), "Beijing");
  name->SetImageList(nullptr);

  struct TCase {
    TColumnEh* Column;
    const char* Format;
    int Id;
    const char* Text;
  } cases[] = {
      {seats, "0.0", 1, "30.0"},
      {seats, "0.0", 2, ""},  // Null
      {name, "0.0", 1, ""},   // a text has no display format
      {name, "", 1, "Beijing"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Column->FieldName() << " " << c.Format << " " << c.Id);
    c.Column->SetDisplayFormat(c.Format);
    Trips->Locate("Id", Variant(c.Id), {});
    EXPECT_EQ(c.Column->CellDisplayText(), c.Text);
  }
}

// An aggregate takes a display format by the type of its result: a number or a date is
// formatted, any other result (a whole-number sum) shows nothing, as a text would.
TEST(ColumnFormatTest, AnAggregateIsFormattedByTheTypeOfItsResult) {
  TADODataSet set;
  set.FieldDefs().Add("Id", ftInteger);
  set.FieldDefs().Add("Price", ftFloat);
  set.FieldDefs().Add("Day", ftDate);
  auto aggregate = [&](const char* Name, const char* Expression) {
    auto* f = static_cast<TAggregateField*>(set.CreateField(TAggregateField::StaticClass(), Name));
    f->SetExpression(Expression);
    f->SetActive(true);
    return f;
  };
  TAggregateField* average = aggregate("Average", "AVG(Price)");
  TAggregateField* last = aggregate("Last", "MAX(Day)");
  TAggregateField* total = aggregate("Total", "SUM(Id)");
  set.CreateDataSet();
  set.AppendRecord({TDbValue::Integer(1), TDbValue::Float(10.5), TDbValue::DateTime(EncodeDate(2013, 1, 19))});
  set.AppendRecord({TDbValue::Integer(2), TDbValue::Float(20), TDbValue::DateTime(EncodeDate(2013, 1, 26))});
  struct TCase {
    TField* Field;
    const char* Format;
    const char* Text;
  } cases[] = {
      {average, "0.00", "15.25"},
      {last, "yyyy/mm/dd", "2013/01/26"},
      {total, "0.0", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field->FieldName());
    EXPECT_EQ(TColumnEh::FormatFieldText(c.Field, c.Format), c.Text);
  }
}

// A column fills a cell's parameters from its own rules; whatever the object held before
// (a row, a column, a draw state) is reset.
TEST_F(GridEditingTest, AColumnFillsTheCellParametersOfTheCurrentRecord) {
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("是\n否");
  status->SetCheckboxes(true);
  Grid->SetColor(clAqua);
  F("Status")->SetReadOnly(true);
  TColCellParamsEh params;
  params.Row = 5;
  params.Col = 7;
  params.State.Include(gdsFocused);
  params.ReadOnly = false;
  status->FillCellParams(params);
  EXPECT_EQ(params.Row, -1);
  EXPECT_EQ(params.Col, -1);
  EXPECT_TRUE(params.State.Empty());
  EXPECT_EQ(params.Font, status->Font());
  EXPECT_EQ(params.Background, clAqua);
  EXPECT_EQ(params.Alignment, F("Status")->Alignment());
  EXPECT_EQ(params.Text, "是");
  EXPECT_EQ(params.CheckboxState, cbChecked);
  EXPECT_TRUE(params.ReadOnly);
  EXPECT_EQ(params.ImageIndex, 0);  // the key's place in KeyList
  F("Status")->SetReadOnly(false);
}

TEST_F(GridEditingTest, SteppingWrapsThroughListsAndAddsToNumbers) {
  TColumnEh* name = Column("Name");
  name->PickList()->SetText("Beijing\nGuilin\nShanghai");
  // Record 1 holds Beijing: forward to Guilin, back twice wraps to the last entry.
  name->StepValue(1);
  EXPECT_EQ(F("Name")->AsString(), "Guilin");
  name->StepValue(-1);
  name->StepValue(-1);
  EXPECT_EQ(F("Name")->AsString(), "Shanghai");
  name->StepValue(1);
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  Trips->Cancel();

  // A Null number steps to 0, then by the step.
  Trips->Next();
  TColumnEh* seats = Column("Seats");
  seats->StepValue(1);
  EXPECT_EQ(F("Seats")->AsInteger(), 0);
  seats->StepValue(5);
  EXPECT_EQ(F("Seats")->AsInteger(), 5);
  Trips->Cancel();

  // Keys behind pick texts: the key steps and wraps.
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo");
  Trips->First();
  EXPECT_EQ(status->CellDisplayText(), "Yes");
  status->StepValue(1);
  EXPECT_EQ(F("Status")->AsString(), "N");
  EXPECT_EQ(status->CellDisplayText(), "No");
  status->StepValue(1);
  EXPECT_EQ(F("Status")->AsString(), "Y");
  Trips->Cancel();
}

TEST_F(GridEditingTest, AnUpdateHandlerMayChangeOrTakeOverTheWrite) {
  TColumnEh* name = Column("Name");
  name->OnUpdateData = [](TColumnEh*, String& Text, Variant&, bool&, bool& Handled) {
    if (Text == "skip") Handled = true;
    else Text = AnsiUpperCase(Text);
  };
  SelectField("Name");
  Key(VK_F2);
  Type("skip");
  Key(VK_RETURN);
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  Key(VK_F2);
  Type("dali");
  Key(VK_RETURN);
  EXPECT_EQ(F("Name")->AsString(), "DALI");
}

TEST_F(GridEditingTest, AKeyPickCellEditsByPickTextAndStoresTheKey) {
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo");
  SelectField("Status");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Yes");
  Type("No");
  Key(VK_RETURN);
  EXPECT_EQ(F("Status")->AsString(), "N");
}

// A list dropped from a cell takes the colour the cell's editor has; a pick list the
// column's images.
TEST_F(GridEditingTest, DropDownsTakeTheEditorsColour) {
  TImageList images(16, 16);
  for (const char* field : {"Start", "Name"}) {
    SCOPED_TRACE(field);
    TColumnEh* column = Column(field);
    column->SetColor(clYellow);
    if (std::string(field) == "Name") {
      column->PickList()->SetText("Beijing\nShanghai");
      column->SetImageList(&images);
      column->SetShowImageAndText(true);
    }
    SelectField(field);
    Key(VK_F2);
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Color(), clYellow);
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    ASSERT_TRUE(editor->ListVisible());
    TWinControl* list = std::string(field) == "Start" ? static_cast<TWinControl*>(editor->Calendar())
                                                      : static_cast<TWinControl*>(editor->PickList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Color(), clYellow);
    // A pick list shows the column's images beside its entries.
    if (list == editor->PickList()) {
      EXPECT_EQ(editor->PickList()->ImageList(), &images);
    }
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditingTest, ADateCellDropsItsCalendarAndTheChosenDayIsWritten) {
  SelectField("Start");
  ASSERT_EQ(Column("Start")->EditStyle(), iesDateCalendar);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  ASSERT_NE(editor->Calendar(), nullptr);
  EXPECT_TRUE(IsWindowVisible(editor->Calendar()->Handle()));
  EXPECT_EQ(editor->Calendar()->Date(), EncodeDate(2026, 5, 1));
  // The calendar sits under the cell.
  const TPoint below = Grid->ClientToScreen({Grid->CellRect(Grid->Col(), Grid->Row()).Left,
                                             Grid->CellRect(Grid->Col(), Grid->Row()).Bottom});
  EXPECT_EQ(editor->Calendar()->Top(), below.Y);
  // Keys go to the calendar while it is open: a day on, a week on.
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(editor->Calendar()->Date(), EncodeDate(2026, 5, 9));
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-calendar.png");
  Key(VK_RETURN);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(IsWindowVisible(editor->Calendar()->Handle()));
  EXPECT_EQ(F("Start")->AsDateTime(), EncodeDate(2026, 5, 9));
  EXPECT_EQ(editor->Text(), F("Start")->Text());
  // Esc closes it without a change; an empty date opens on today.
  Key(VK_DOWN);
  Key(VK_F2);
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->Calendar()->Date(), Date());
  Key(VK_RIGHT);
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_TRUE(F("Start")->IsNull());
  EXPECT_TRUE(EditorShown());
}

// The wheel over a cell whose list is open scrolls the list, not the grid's records.
TEST_F(GridEditingTest, TheWheelScrollsAnOpenListRatherThanTheGrid) {
  TColumnEh* name = Column("Name");
  String entries;
  for (int i = 1; i <= 20; ++i) entries += "Town " + std::to_string(i) + "\n";
  name->PickList()->SetText(entries);
  TDBGridInplaceEdit* editor = DropDownCell("Name");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->ListVisible());
  TPopupListboxEh* pick = editor->PickList();
  ASSERT_EQ(pick->RowCount(), 7);
  ASSERT_EQ(pick->TopIndex(), 0);
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(pick->TopIndex(), 1);
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_EQ(F("Id")->AsInteger(), 1);
  Key(VK_ESCAPE);
  ASSERT_FALSE(editor->ListVisible());
  // Closed, the wheel moves through the records again.
  Key(VK_ESCAPE);
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(F("Id")->AsInteger(), 2);
}

// A press on another control of the form closes an open list without taking its entry,
// also when that control takes no focus; a press inside the list does not.
TEST_F(GridEditingTest, APressElsewhereOnTheFormClosesTheList) {
  Column("Name")->PickList()->SetText("Beijing\nGuilin\nShanghai");
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(0, 182, 100, 16);
  H.RunUntilIdle();
  TDBGridInplaceEdit* editor = DropDownCell("Name");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->ListVisible());
  Key(VK_DOWN);
  ASSERT_EQ(editor->Text(), "Guilin");
  H.Click(panel->ClientToScreen({10, 8}));
  H.RunUntilIdle();
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "Beijing");
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
}

// With AutoDropDown the first character typed into a cell with a list drops the list down
// on the entry it completes to; without it the list stays closed.
TEST_F(GridEditingTest, TypingDropsTheListOfAnAutoDropDownColumn) {
  TColumnEh* name = Column("Name");
  name->PickList()->SetText("Beijing\nGuilin\nShanghai");
  SelectField("Name");
  for (const bool autoDrop : {false, true}) {
    SCOPED_TRACE(autoDrop);
    name->SetAutoDropDown(autoDrop);
    Type("g");
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(editor->Text(), "Guilin");
    EXPECT_EQ(editor->ListVisible(), autoDrop);
    if (autoDrop) {
      EXPECT_EQ(editor->PickList()->ItemIndex(), 1);
    }
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    ASSERT_FALSE(EditorShown());
  }
}

TEST_F(GridEditingTest, APickListDropsDownUnderTheCellAndTheChosenEntryIsTyped) {
  TColumnEh* name = Column("Name");
  name->PickList()->SetText("Beijing\nGuilin\nShanghai");
  TDBGridInplaceEdit* editor = DropDownCell("Name");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->ListVisible());
  TPopupListboxEh* pick = editor->PickList();
  ASSERT_NE(pick, nullptr);
  // Three entries with seven rows allowed: the list is three rows high.
  EXPECT_EQ(pick->Items()->Count(), 3);
  EXPECT_EQ(pick->RowCount(), 3);
  EXPECT_EQ(pick->ItemIndex(), 0);
  // Down walks the list and shows the entry in the editor; Enter takes it.
  Key(VK_DOWN);
  EXPECT_EQ(pick->ItemIndex(), 1);
  EXPECT_EQ(editor->Text(), "Guilin");
  Key(VK_RETURN);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "Guilin");
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
  Key(VK_RETURN);
  EXPECT_EQ(F("Name")->AsString(), "Guilin");

  // A click on an entry takes it; Esc closes without taking.
  Key(VK_F2);
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  const TRect item2 = pick->ItemRect(2);
  H.Click(pick->ClientToScreen({(item2.Left + item2.Right) / 2, (item2.Top + item2.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "Shanghai");
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  Key(VK_UP);
  EXPECT_EQ(editor->Text(), "Guilin");
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "Shanghai");
}

// The pick list can be sized by the user only when the column says so: its grip shows then.
TEST_F(GridEditingTest, APickListShowsItsSizeGripOnlyWhenTheColumnAllowsSizing) {
  TColumnEh* name = Column("Name");
  name->PickList()->SetText("Beijing\nGuilin\nShanghai");
  for (const bool sizing : {false, true, false}) {
    SCOPED_TRACE(sizing ? "sizable" : "fixed");
    name->SetDropDownSizing(sizing);
    TDBGridInplaceEdit* editor = DropDownCell("Name");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ListVisible());
    TPopupListboxEh* pick = editor->PickList();
    EXPECT_EQ(IsWindowVisible(pick->SizeGrip()->Handle()), sizing);
    if (sizing) {
      // Dragged one row lower and 30 pixels wider: the column keeps the size.
      const int width = pick->Width(), item = pick->ItemHeight();
      const TPoint grip =
          pick->SizeGrip()->ClientToScreen({pick->SizeGrip()->Width() - 3, pick->SizeGrip()->Height() - 3});
      H.Drag(grip, {grip.X + 30, grip.Y + item});
      H.RunUntilIdle();
      Key(VK_ESCAPE);
      EXPECT_EQ(name->DropDownRows(), 4u);
      EXPECT_EQ(name->DropDownWidth(), width + 30);
    } else {
      Key(VK_ESCAPE);
    }
    ASSERT_FALSE(editor->ListVisible());
    Key(VK_ESCAPE);
  }
  // A list opened and closed without sizing leaves the column's size alone.
  EXPECT_EQ(name->DropDownRows(), 4u);
}

// A key-pick cell holds a listed text or nothing: Backspace cuts nothing from it and moves
// the caret back one character instead, as in a lookup cell.
TEST_F(GridEditingTest, BackspaceInAKeyPickCellMovesTheCaretBack) {
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo");
  SelectField("Status");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->Text(), "Yes");
  editor->SetSelStart(3);
  editor->SetSelLength(0);
  Key(VK_BACK);
  EXPECT_EQ(editor->Text(), "Yes");
  EXPECT_EQ(editor->SelStart(), 2);
  EXPECT_EQ(editor->SelLength(), 0);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

TEST_F(GridEditingTest, AKeyPickListShowsOnlyTheEntriesThatHaveKeys) {
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo\nMaybe\nLater\nNever");
  SelectField("Status");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->PickList()->Items()->Count(), 2);
  Key(VK_DOWN);
  Key(VK_RETURN);
  Key(VK_RETURN);
  EXPECT_EQ(F("Status")->AsString(), "N");
}

TEST_F(GridEditingTest, TheEditorShowsTheButtonOfItsColumnAndAPressActsOnIt) {
  SelectField("Start");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  TEditButtonControlEh* button = editor->MainButton();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->Style(), ebsDropDownEh);
  EXPECT_EQ(button->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(button->Left() + button->Width(), editor->ClientWidth());
  auto buttonPoint = [&](bool Lower) {
    return button->ClientToScreen({button->Width() / 2, Lower ? button->Height() * 3 / 4 : button->Height() / 4});
  };
  // A press on the drop-down button opens the calendar, a second one closes it.
  H.Click(buttonPoint(false));
  H.RunUntilIdle();
  EXPECT_TRUE(editor->ListVisible());
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-button.png");
  H.Click(buttonPoint(false));
  H.RunUntilIdle();
  EXPECT_FALSE(editor->ListVisible());
  Key(VK_ESCAPE);

  // A plain text cell has no button.
  SelectField("Name");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_FALSE(button->Visible());
  Key(VK_ESCAPE);

  // An ellipsis button reports its click, by mouse or by Ctrl+Enter.
  int clicks = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
  Column("Name")->SetButtonStyle(cbsEllipsis);
  Key(VK_F2);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->Style(), ebsEllipsisEh);
  H.Click(buttonPoint(false));
  H.RunUntilIdle();
  Key(VK_RETURN, false, true);
  EXPECT_EQ(clicks, 2);
  Key(VK_ESCAPE);

  // Up-down halves step the number by the column's increment.
  Column("Seats")->SetButtonStyle(cbsUpDown);
  Column("Seats")->SetIncrement(5);
  SelectField("Seats");
  Key(VK_F2);
  EXPECT_EQ(button->Style(), ebsUpDownEh);
  H.Click(buttonPoint(false));
  H.RunUntilIdle();
  EXPECT_EQ(F("Seats")->AsInteger(), 35);
  EXPECT_EQ(editor->Text(), "35");
  H.Click(buttonPoint(true));
  H.Click(buttonPoint(true));
  H.RunUntilIdle();
  EXPECT_EQ(F("Seats")->AsInteger(), 25);
  // A number typed but not yet written is written first, then stepped.
  Grid->InplaceEditor()->SelectAll();
  Type("40");
  H.Click(buttonPoint(false));
  H.RunUntilIdle();
  EXPECT_EQ(F("Seats")->AsInteger(), 45);
  EXPECT_EQ(editor->Text(), "45");
  Key(VK_ESCAPE);

  // On a list the upper half moves to the entry above (wrapping), the lower one below.
  Column("Name")->PickList()->SetText("Beijing\nGuilin\nShanghai");
  Column("Name")->SetButtonStyle(cbsUpDown);
  SelectField("Name");
  Key(VK_F2);
  ASSERT_EQ(F("Name")->AsString(), "Beijing");
  H.Click(buttonPoint(false));
  H.RunUntilIdle();
  EXPECT_EQ(F("Name")->AsString(), "Shanghai");
  H.Click(buttonPoint(true));
  H.Click(buttonPoint(true));
  H.RunUntilIdle();
  EXPECT_EQ(F("Name")->AsString(), "Guilin");
  EXPECT_EQ(editor->Text(), "Guilin");
}

TEST_F(GridEditingTest, TypingCompletesToPickEntriesAndAKeyPickCellTakesOnlyThem) {
  Column("Name")->PickList()->SetText("Beijing\nGuilin\nShanghai");
  SelectField("Name");
  Type("g");
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Guilin");
  EXPECT_EQ(Grid->InplaceEditor()->SelText(), "uilin");
  // A plain pick list lets an unlisted character through.
  Type("x");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Gx");
  Key(VK_ESCAPE);

  Column("Status")->KeyList()->SetText("Y\nN");
  Column("Status")->PickList()->SetText("Yes\nNo");
  SelectField("Status");
  Type("n");
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "No");
  // Neither an unlisted character nor Backspace changes a key-pick cell.
  Type("z");
  Key(VK_BACK);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "No");
  Key(VK_RETURN);
  EXPECT_EQ(F("Status")->AsString(), "N");
  // Delete empties it only when the whole text is selected.
  Key(VK_F2);
  Key(VK_END);
  Key(VK_DELETE);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "No");
  Key(VK_HOME, true);
  Key(VK_DELETE);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "");
  Key(VK_RETURN);
  EXPECT_TRUE(F("Status")->IsNull());
}

// A key-pick cell takes a pasted text only as a listed entry: a text that begins an entry
// completes to it, any other leaves the cell as it was.
TEST_F(GridEditingTest, AKeyPickCellTakesOnlyListedEntriesFromTheClipboard) {
  Column("Status")->KeyList()->SetText("Y\nN");
  Column("Status")->PickList()->SetText("Yes\nNo");
  SelectField("Status");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  ASSERT_EQ(Grid->InplaceEditor()->Text(), "Yes");
  struct Case { const char* Clip; bool ShiftInsert; const char* Text; };
  const Case cases[] = {{"Maybe", false, "Yes"}, {"n", false, "No"}, {"Perhaps", true, "No"}, {"ye", true, "Yes"}};
  for (const Case& c : cases) {
    Clipboard()->SetAsText(c.Clip);
    Grid->InplaceEditor()->SelectAll();
    if (c.ShiftInsert) Key(VK_INSERT, true);
    else Key('V', false, true);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), c.Text) << c.Clip;
  }
  Key(VK_RETURN);
  EXPECT_EQ(F("Status")->AsString(), "Y");
}

TEST_F(GridEditingTest, TextsTypedIntoTheEditorJoinAnActiveRecentList) {
  TMRUListEh* recent = Column("Name")->MRUList();
  SelectField("Name");
  Key(VK_F2);
  Type("Dali");
  Key(VK_RETURN);
  EXPECT_EQ(recent->Items()->Count(), 0);  // not active yet
  recent->SetActive(true);
  Key(VK_F2);
  Type("Lijiang");
  Key(VK_RETURN);
  ASSERT_EQ(recent->Items()->Count(), 1);
  EXPECT_EQ(recent->Items()->Strings(0), "Lijiang");
  // A value written without the editor is not typed text.
  Column("Name")->StoreCellValue("Kunming", Variant("Kunming"), true);
  EXPECT_EQ(F("Name")->AsString(), "Kunming");
  EXPECT_EQ(recent->Items()->Count(), 1);
}

TEST_F(GridEditingTest, ExtraEditButtonsSitRightOfTheMainOneAndAnswerClicksAndShortCuts) {
  TColumnEh* name = Column("Name");
  name->SetButtonStyle(cbsEllipsis);
  TEditButtonEh* first = name->EditButtons()->AddButton();
  TEditButtonEh* second = name->EditButtons()->AddButton();
  first->SetStyle(ebsPlusEh);
  second->SetStyle(ebsMinusEh);
  second->SetWidth(20);
  second->SetShortCut(ShortCut('B', TShiftState{ssCtrl}));
  int mainClicks = 0, firstClicks = 0, secondClicks = 0, downs = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++mainClicks; };
  first->OnClick = [&](TObject*, bool&) { ++firstClicks; };
  second->OnDown = [&](TObject*, bool TopButton, bool&, bool&) {
    EXPECT_FALSE(TopButton);
    ++downs;
  };
  second->OnClick = [&](TObject*, bool& Handled) {
    ++secondClicks;
    Handled = true;
  };
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  TEditButtonControlEh* main = editor->MainButton();
  TEditButtonControlEh* one = editor->ExtraButton(0);
  TEditButtonControlEh* two = editor->ExtraButton(1);
  ASSERT_TRUE(main != nullptr && one != nullptr && two != nullptr);
  // Left to right: the main button, then the extras in their order, the last at the edge.
  const int standard = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(two->Left() + two->Width(), editor->ClientWidth());
  EXPECT_EQ(two->Width(), 20);
  EXPECT_EQ(one->Left() + one->Width(), two->Left());
  EXPECT_EQ(one->Width(), standard);
  EXPECT_EQ(main->Left() + main->Width(), one->Left());
  EXPECT_EQ(one->Style(), ebsPlusEh);
  EXPECT_EQ(editor->ButtonsWidth(), 2 * standard + 20);
  EXPECT_EQ(editor->ButtonsWidth(), name->EditButtonsWidth()) << "the cell and its editor agree";
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-editbuttons.png");
  auto centre = [](TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); };
  H.Click(centre(one));
  H.RunUntilIdle();
  EXPECT_EQ(firstClicks, 1);
  EXPECT_EQ(mainClicks, 0);
  H.Click(centre(main));
  H.RunUntilIdle();
  EXPECT_EQ(mainClicks, 1);
  EXPECT_EQ(firstClicks, 1);
  // The short cut presses the button as on its lower half and clicks it; nothing is typed.
  const String before = editor->Text();
  Key('B', false, true);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(secondClicks, 1);
  EXPECT_EQ(editor->Text(), before);
  Key(VK_ESCAPE);
  // A flat grid puts a one-pixel separator left of each button.
  Grid->SetFlat(true);
  H.RunUntilIdle();
  Key(VK_F2);
  editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  const int flat = FlatButtonWidth();
  EXPECT_EQ(editor->ButtonsWidth(), (flat + 1) * 2 + 21);
  ASSERT_NE(editor->ButtonSeparator(2), nullptr);
  EXPECT_TRUE(editor->ButtonSeparator(2)->Visible());
  EXPECT_EQ(editor->ButtonSeparator(2)->Left() + 1, editor->ExtraButton(1)->Left());
  // A hidden extra button takes no room.
  second->SetVisible(false);
  Key(VK_ESCAPE);
  Key(VK_F2);
  EXPECT_EQ(editor->ButtonsWidth(), (flat + 1) * 2);
  Key(VK_ESCAPE);
}

// A button keeps its own height while one and a half times its width, taken to the nearest
// integer with halves to the even one, stays below the editor's client height. An odd
// width gives a half: with a client height of 6k + 5 and a width of 4k + 3 the half rounds
// down below the client height, so the button is its width high, not the editor's height.
TEST_F(GridEditingTest, AnExtraButtonsHeightRoundsOneAndAHalfWidthsHalfToEven) {
  TColumnEh* name = Column("Name");
  TEditButtonEh* extra = name->EditButtons()->AddButton();
  SelectField("Name");
  int client = 0;
  TDBGridInplaceEdit* editor = nullptr;
  for (int height = 18; height <= 40 && client % 6 != 5; ++height) {
    if (editor != nullptr) Key(VK_ESCAPE);
    Grid->SetDefaultRowHeight(height);
    H.RunUntilIdle();
    Key(VK_F2);
    editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    client = editor->ClientHeight();
  }
  ASSERT_EQ(client % 6, 5) << "no row height gives the client height wanted";
  const int width = (2 * client - 1) / 3;  // 1.5 x width = client - 0.5
  Key(VK_ESCAPE);
  extra->SetWidth(width);
  Key(VK_F2);
  editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->ClientHeight(), client);
  ASSERT_NE(editor->ExtraButton(0), nullptr);
  EXPECT_EQ(editor->ExtraButton(0)->Height(), width);
  Key(VK_ESCAPE);
}

TEST_F(GridEditingTest, ANumberCellDropsACalculatorWhoseResultIsTyped) {
  Column("Seats")->SetButtonStyle(cbsDropDown);
  int clicks = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
  SelectField("Seats");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->UsesCalculator());
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  ASSERT_NE(editor->Calculator(), nullptr);
  EXPECT_TRUE(IsWindowVisible(editor->Calculator()->Handle()));
  EXPECT_EQ(editor->Calculator()->DisplayText(), "30");
  // What is typed goes to the calculator; Enter computes, and Enter on "Ok" takes the result.
  Type("*2");
  EXPECT_EQ(editor->Text(), "30");
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-calculator.png");
  Key(VK_RETURN);
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->Calculator()->DisplayText(), "60");
  Key(VK_RETURN);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "60");
  Key(VK_RETURN);
  EXPECT_EQ(F("Seats")->AsInteger(), 60);
  // Esc closes it and leaves the text; a click of its button also reports the click.
  Key(VK_F2);
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  Type("+1");
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "60");
  TEditButtonControlEh* button = editor->MainButton();
  H.Click(button->ClientToScreen({button->Width() / 2, button->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(editor->ListVisible());
  Key(VK_ESCAPE);
  // A text column with the same button style has no calculator.
  Column("Name")->SetButtonStyle(cbsDropDown);
  SelectField("Name");
  Key(VK_F2);
  EXPECT_FALSE(editor->UsesCalculator());
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(editor->ListVisible());
}

// A calculator popup that notes what the grid asks of it and hands back whole numbers only.
class TWholeNumberCalculator : public TPopupCalculatorEh {
public:
  using TPopupCalculatorEh::TPopupCalculatorEh;
  mutable std::vector<String> Asked;
  void SetFlat(bool Value) override {
    Asked.push_back(Value ? "flat" : "raised");
    TPopupCalculatorEh::SetFlat(Value);
  }
  void SetValue(const Variant& Value) override {
    Asked.push_back("set " + Value.AsString());
    TPopupCalculatorEh::SetValue(Value);
  }
  Variant GetValue() const override {
    Asked.push_back("get");
    const Variant v = TPopupCalculatorEh::GetValue();
    return VarType(v) == varDouble ? Variant(std::round(v.AsDouble())) : v;
  }
};

class TWholeNumberEdit : public TDBGridInplaceEdit {
public:
  using TDBGridInplaceEdit::TDBGridInplaceEdit;

protected:
  TPopupCalculatorEh* PopupCalculator() override { return new TWholeNumberCalculator(nullptr, this); }
};

class TWholeNumberGrid : public TDBGridEh {
public:
  using TDBGridEh::TDBGridEh;

protected:
  TInplaceEdit* CreateEditor() override { return new TWholeNumberEdit(this); }
};

// The grid hands the value to its popup, takes the look and reads the result through the
// popup's panel interface, so a popup of its own kind (given by a derived editor) is asked.
TEST_F(GridEditingTest, TheCalculatorIsAskedThroughItsPanelInterface) {
  delete Grid;
  Grid = new TWholeNumberGrid(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 500, 180);
  Grid->SetDataSource(&Source);
  H.RunUntilIdle();
  Grid->SetFocus();
  H.RunUntilIdle();
  Column("Seats")->SetButtonStyle(cbsDropDown);
  TDBGridInplaceEdit* editor = DropDownCell("Seats");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->ListVisible());
  auto* popup = dynamic_cast<TWholeNumberCalculator*>(editor->Calculator());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Asked, (std::vector<String>{Grid->Flat() ? "flat" : "raised", "set 30"}));
  EXPECT_EQ(popup->DisplayText(), "30");
  Type("/4");
  Key(VK_RETURN);  // computes 7.5
  EXPECT_EQ(popup->DisplayText(), "7.5");
  Key(VK_RETURN);  // "Ok": takes the popup's value
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(popup->Asked.back(), "get");
  EXPECT_EQ(editor->Text(), "8");
  Key(VK_ESCAPE);
}

// While the calculator is open the keys are its own: the cell hides its caret and clears
// its selection, and shows the caret again however the calculator closes. A pick list
// leaves the caret in place, since typing there still goes into the cell.
TEST_F(GridEditingTest, TheCellHidesItsCaretOnlyWhileTheCalculatorIsOpen) {
  Column("Seats")->SetButtonStyle(cbsDropDown);
  Column("Name")->PickList()->SetText("Beijing\nGuilin\nShanghai");
  struct TCase {
    const char* Field;
    Word CloseKey;
    bool Alt;
    bool CaretWhileOpen;
  } cases[] = {
      {"Seats", VK_ESCAPE, false, false},
      {"Seats", VK_UP, true, false},
      {"Name", VK_ESCAPE, false, true},
      {"Name", VK_DOWN, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + (c.Alt ? " Alt+" : " ") + std::to_string(c.CloseKey));
    TDBGridInplaceEdit* editor = DropDownCell(c.Field);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(IsCaretVisible(), c.CaretWhileOpen);
    if (!c.CaretWhileOpen) {
      EXPECT_EQ(editor->SelLength(), 0);
    }
    H.Key(c.CloseKey, false, false, c.Alt);
    H.RunUntilIdle();
    ASSERT_FALSE(editor->ListVisible());
    ASSERT_EQ(GetFocus(), editor->Handle());
    EXPECT_TRUE(IsCaretVisible());
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

// A column showing image and text shows the cell's image in the editor too, before the
// text, and the image follows what is typed: the entry's place in the pick list, or the
// number; a text the list lacks shows the column's image for unlisted values.
TEST_F(GridEditingTest, TheEditorShowsTheCellImageAndFollowsTheTypedText) {
  TImageList images(16, 16);
  const TColor colours[] = {clRed, clLime, clBlue};
  for (TColor c : colours) {
    TBitmap b;
    b.SetWidth(16);
    b.SetHeight(16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images.Add(&b, nullptr);
  }
  TColumnEh* status = Column("Status");
  status->SetImageList(&images);
  status->SetShowImageAndText(true);
  status->PickList()->SetText("Y\nn\nx");
  status->SetNotInKeyListIndex(1);
  status->SetWidth(90);
  SelectField("Status");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ImageIndex(), 0);  // "Y"
  auto imagePixel = [&] { return H.Pixel(editor->ClientToScreen({2 + 8, editor->Height() / 2})); };
  auto rgb = [](TColor c) { return static_cast<std::uint32_t>(ColorToRGB(c)); };
  EXPECT_EQ(imagePixel(), rgb(clRed));
  // The text starts after the image.
  EXPECT_GE(editor->TextArea().Left, 2 + 16 + 5);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-editor-image.png");
  editor->SelectAll();
  Type("x");
  EXPECT_EQ(editor->Text(), "x");
  EXPECT_EQ(editor->ImageIndex(), 2);
  EXPECT_EQ(imagePixel(), rgb(clBlue));
  editor->SelectAll();
  Type("q");
  EXPECT_EQ(editor->ImageIndex(), 1);
  EXPECT_EQ(imagePixel(), rgb(clLime));
  Key(VK_ESCAPE);
  // A number column: the image of the record's number, which the typed number becomes only
  // when it is stored.
  Trips->Edit();
  F("Seats")->SetAsInteger(1);
  Trips->Post();
  TColumnEh* seats = Column("Seats");
  seats->SetImageList(&images);
  seats->SetShowImageAndText(true);
  SelectField("Seats");
  Key(VK_F2);
  EXPECT_EQ(editor->ImageIndex(), 1);
  editor->SelectAll();
  Type("2");
  EXPECT_EQ(editor->Text(), "2");
  EXPECT_EQ(editor->ImageIndex(), 1);
  EXPECT_EQ(imagePixel(), rgb(clLime));
  Key(VK_ESCAPE);
}

// A column that always shows its buttons draws them in every cell at the right, its own
// button first and then each visible extra one; the text keeps to the part before them.
TEST_F(GridEditingTest, AlwaysShownButtonsAreDrawnInEveryCell) {
  TColumnEh* seats = Column("Seats");
  seats->SetButtonStyle(cbsEllipsis);
  TEditButtonEh* plus = seats->EditButtons()->AddButton();
  plus->SetStyle(ebsPlusEh);
  TEditButtonEh* hidden = seats->EditButtons()->AddButton();
  hidden->SetStyle(ebsMinusEh);
  hidden->SetVisible(false);
  seats->SetWidth(90);
  const int row = 2;  // Guilin, 12 seats, not the current row
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(seats->Index()), Grid->HeaderRows() + row);
  const std::uint32_t face = ColorToRGB(clBtnFace), window = ColorToRGB(clWindow);
  auto count = [&](int Left, int Right, std::uint32_t Colour) {
    int n = 0;
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
      for (int x = Left; x < Right; ++x) n += H.Pixel(Grid->ClientToScreen({x, y})) == Colour ? 1 : 0;
    return n;
  };
  auto darkRight = [&](int Right) {  // the rightmost column of dark pixels before Right
    int right = -1;
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
      for (int x = cell.Left; x < Right; ++x) {
        const std::uint32_t p = H.Pixel(Grid->ClientToScreen({x, y}));
        if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) right = std::max(right, x);
      }
    return right;
  };
  H.RunUntilIdle();
  EXPECT_EQ(count(cell.Left, cell.Right, face), 0);  // not shown yet: a plain number cell
  const int textRight = darkRight(cell.Right);
  seats->SetAlwaysShowEditButton(true);
  H.RunUntilIdle();
  const int width = seats->EditButtonsWidth();
  const int one = width / 2;
  ASSERT_GT(one, 4);
  const int left = cell.Left + 90 - width;
  // Two buttons (the hidden one takes no room), each mostly button face; the text before them.
  EXPECT_GT(count(left, left + one, face), one * (cell.Bottom - cell.Top) / 3);
  EXPECT_GT(count(left + one, left + width, face), one * (cell.Bottom - cell.Top) / 3);
  EXPECT_EQ(count(left - 8, left - 1, face), 0);
  EXPECT_GT(count(left - 8, left - 1, window), 0);
  EXPECT_GT(darkRight(left), cell.Left);
  EXPECT_LT(darkRight(left), left - 1);
  EXPECT_LT(darkRight(left), textRight);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-cell-buttons.png");
  // The faces differ: an ellipsis and a plus.
  std::vector<std::uint32_t> first, second;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = 0; x < one; ++x) {
      first.push_back(H.Pixel(Grid->ClientToScreen({left + x, y})));
      second.push_back(H.Pixel(Grid->ClientToScreen({left + one + x, y})));
    }
  EXPECT_NE(first, second);
}

// A number half typed ("3-") is no number: opening the calculator raises the conversion
// error and opens nothing, the editor keeps the text to be finished, and once it is a number
// the calculator starts from it.
TEST_F(GridEditingTest, ACalculatorOnAHalfTypedNumberRaisesTheConversionError) {
  Column("Seats")->SetButtonStyle(cbsDropDown);
  SelectField("Seats");
  Type("3-");
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->Text(), "3-");
  EXPECT_THROW(editor->OpenDropDown(), EConvertError);
  EXPECT_FALSE(editor->ListVisible());
  {
    // By the key the error reaches the application's report of errors.
    TScriptedDialogService dialogs;
    dialogs.Answer(IDOK);
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, "'3-' is not a valid floating point value.");
  }
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "3-");
  EXPECT_TRUE(Grid->EditorMode());
  Key(VK_BACK);
  Type("4");
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->Calculator()->DisplayText(), "34");
  Key(VK_ESCAPE);
}

TEST_F(GridEditingTest, AnActiveRecentListDropsTheMatchingTextsWhileTyping) {
  TMRUListEh* recent = Column("Name")->MRUList();
  recent->SetActive(true);
  recent->Items()->SetText("Lijiang\nKunming\nLhasa");
  recent->SetRows(1);
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->MRUListVisible());
  Type("l");
  ASSERT_TRUE(editor->MRUListVisible());
  TMRUListboxEh* list = editor->MRUListControl();
  ASSERT_EQ(list->Items()->Count(), 2);
  // One row of the two: the bar beside the grip shows; a plain line borders the list.
  EXPECT_EQ(list->RowCount(), 1);
  EXPECT_TRUE(list->ScrollBar()->Visible());
  EXPECT_FALSE(list->Ctl3D());
  EXPECT_EQ(list->Items()->Strings(0), "Lhasa");
  EXPECT_EQ(list->Items()->Strings(1), "Lijiang");
  EXPECT_TRUE(IsWindowVisible(list->Handle()));
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-recent.png");
  // Typing on narrows it; a text nothing continues closes it.
  Type("i");
  ASSERT_TRUE(editor->MRUListVisible());
  EXPECT_EQ(list->Items()->Count(), 1);
  Type("x");
  EXPECT_FALSE(editor->MRUListVisible());
  Key(VK_BACK);
  ASSERT_TRUE(editor->MRUListVisible());
  // Down chooses, Enter takes the text into the cell without ending the edit.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(editor->MRUListVisible());
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(editor->Text(), "Lijiang");
  Key(VK_RETURN);
  EXPECT_EQ(F("Name")->AsString(), "Lijiang");
  // A filter may refuse entries; the column is the sender.
  recent->OnFilterItem = [&](TObject* Sender, const String& Item, bool& Accept) {
    EXPECT_EQ(Sender, Column("Name"));
    if (Item == "Lhasa") Accept = false;
  };
  Key(VK_F2);
  Type("L");
  ASSERT_TRUE(editor->MRUListVisible());
  EXPECT_EQ(list->Items()->Count(), 1);
  // Erasing the text closes it; Esc on it keeps the editor.
  Key(VK_BACK);
  EXPECT_FALSE(editor->MRUListVisible());
  Type("K");
  ASSERT_TRUE(editor->MRUListVisible());
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->MRUListVisible());
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(editor->Text(), "K");
  Key(VK_ESCAPE);
}

// The recent texts are collected once per opening: the filter event hears of each entry
// once, from the column; a key waiting in the queue cuts a long list short and the list's
// owner hears that it closed up without a choice.
TEST_F(GridEditingTest, TheRecentListIsCollectedOnceAndAWaitingKeyCutsItShort) {
  TMRUListEh* recent = Column("Name")->MRUList();
  recent->SetLimit(1000);
  for (int i = 0; i < 150; ++i) recent->AddText("k" + std::to_string(i));
  recent->SetActive(true);
  std::vector<String> heard;
  recent->OnFilterItem = [&](TObject* Sender, const String& Item, bool&) {
    EXPECT_EQ(Sender, Column("Name"));
    heard.push_back(Item);
  };
  std::vector<bool> closedUp;
  recent->OnCloseUpNotify = [&](TObject* Sender, bool Accept) {
    EXPECT_EQ(Sender, recent);
    closedUp.push_back(Accept);
  };
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  editor->SelectAll();
  Type("k");
  ASSERT_TRUE(editor->MRUListVisible());
  EXPECT_EQ(editor->MRUListControl()->Items()->Count(), 150);
  EXPECT_EQ(heard.size(), 150u);
  EXPECT_TRUE(closedUp.empty());
  // A key waits: the first entry is all that is collected.
  heard.clear();
  PostMessage(editor->Handle(), WM_KEYDOWN, VK_SHIFT, 0);
  editor->OpenMRUList();
  MSG waiting;
  EXPECT_TRUE(PeekMessage(waiting, editor->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(closedUp, std::vector<bool>{false});
  ASSERT_TRUE(editor->MRUListVisible());
  EXPECT_EQ(editor->MRUListControl()->Items()->Count(), 1);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// A text that typing or pasting completes from the column's list is the user's own change:
// the recent texts follow it as they follow letters typed one by one, and deleting the
// whole completed text closes them again.
TEST_F(GridEditingTest, ATextCompletedFromTheListMovesTheRecentTexts) {
  Column("Name")->PickList()->SetText("Beijing\nGuilin\nShanghai");
  Column("Status")->KeyList()->SetText("Y\nN");
  Column("Status")->PickList()->SetText("Yes\nNo");
  for (const char* field : {"Name", "Status"}) {
    TMRUListEh* recent = Column(field)->MRUList();
    recent->SetActive(true);
    recent->Items()->SetText("Guilin by train\nNo show\nYes, paid\nBeijing");
  }
  struct TCase {
    const char* Field;
    const char* Typed;  // else pasted
    const char* Clip;
    const char* Completed;
    const char* Recent;
  } cases[] = {
      {"Name", "g", nullptr, "Guilin", "Guilin by train"},
      {"Status", "n", nullptr, "No", "No show"},
      {"Status", nullptr, "n", "No", "No show"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + (c.Typed != nullptr ? c.Typed : c.Clip));
    SelectField(c.Field);
    Key(VK_F2);
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    editor->SelectAll();
    if (c.Typed != nullptr) {
      Type(c.Typed);
    } else {
      Clipboard()->SetAsText(c.Clip);
      Key('V', false, true);
    }
    ASSERT_EQ(editor->Text(), c.Completed);
    ASSERT_TRUE(editor->MRUListVisible());
    TMRUListboxEh* list = editor->MRUListControl();
    ASSERT_EQ(list->Items()->Count(), 1);
    EXPECT_EQ(list->Items()->Strings(0), c.Recent);
    editor->SelectAll();
    Key(VK_DELETE);
    EXPECT_EQ(editor->Text(), "");
    EXPECT_FALSE(editor->MRUListVisible());
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

// Emptying a cell under a mask closes the recent texts also when the mask leaves its
// literals out of the text: the emptied cell then reads as blanks only.
// The cell editor's mask: the column's own, else the field's, except for a cell that shows
// pick texts for keys (its text is no field text).
// A key the key list lacks shows the fallback pick text in the cell, but the editor starts
// empty: it offers no text that would stand for another key.
TEST_F(GridEditingTest, AKeyOutsideTheKeyListEditsAsAnEmptyText) {
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo");
  status->SetNotInKeyListIndex(0);
  struct TCase {
    int Trip;
    const char* Shown;
    const char* Edited;
  } cases[] = {{1, "Yes", "Yes"}, {3, "Yes", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Trip);
    ASSERT_TRUE(Trips->Locate("Id", Variant(c.Trip), {}));
    H.RunUntilIdle();
    EXPECT_EQ(status->CellDisplayText(), c.Shown);
    SelectField("Status");
    Key(VK_F2);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), c.Edited);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
  EXPECT_EQ(F("Status")->AsString(), "x");
}

TEST_F(GridEditingTest, TheEditorTakesTheColumnsMaskElseTheFields) {
  TColumnEh* status = Column("Status");
  F("Status")->SetEditMask(">L;0;_");
  struct TCase {
    const char* Name;
    const char* ColumnMask;
    bool Keys;
    const char* Mask;
  } cases[] = {
      {"the field's mask", "", false, ">L;0;_"},
      {"the column's mask first", "L;0;_", false, "L;0;_"},
      {"no field mask for key texts", "", true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    status->SetEditMask(c.ColumnMask);
    if (c.Keys) {
      status->KeyList()->SetText("Y\nN");
      status->PickList()->SetText("Yes\nNo");
    }
    SelectField("Status");
    Key(VK_F2);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor())->EditMask(), c.Mask);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
  F("Status")->SetEditMask("");
}

TEST_F(GridEditingTest, EmptyingAMaskedCellClosesTheRecentList) {
  TColumnEh* name = Column("Name");
  name->SetEditMask("99-99;0;_");
  TMRUListEh* recent = name->MRUList();
  recent->SetActive(true);
  recent->Items()->SetText("12-34\n56-78");
  // A filter that offers every text keeps the list open while anything asks for it.
  recent->OnFilterItem = [](TObject*, const String&, bool& Accept) { Accept = true; };
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  editor->SelectAll();
  Key(VK_DELETE);
  Type("1");
  ASSERT_TRUE(editor->MRUListVisible());
  Key(VK_BACK);
  EXPECT_EQ(editor->EditText(), "__-__");
  EXPECT_FALSE(editor->MRUListVisible());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

TEST_F(GridEditingTest, CellParametersColourTheEditorAndMayOverrideReadOnly) {
  TColumnEh* name = Column("Name");
  name->OnGetCellParams = [](TObject*, bool EditMode, TColCellParamsEh& Params) {
    if (!EditMode) return;
    Params.Background = clYellow;
    Params.ReadOnly = Params.Text == "Shanghai";
    Params.Text = Params.Text + "!";
  };
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Color(), clYellow);
  EXPECT_EQ(editor->Text(), "Beijing!");
  EXPECT_FALSE(editor->ReadOnly());
  EXPECT_FALSE(editor->ParamsOverrideReadOnly());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  Key(VK_DOWN);
  Key(VK_F2);
  EXPECT_TRUE(editor->ReadOnly());
  EXPECT_TRUE(editor->ParamsOverrideReadOnly());
  Type("x");
  EXPECT_EQ(editor->Text(), "Shanghai!");
  Key(VK_ESCAPE);
}

// The text an edit-mode handler makes of a cell is the editor's text wherever the editor
// reads the cell again: on opening, after an up-down step, after a day is chosen in the
// calendar, and as the grid's own edit text. The handler works on the field's text each
// time, never on its own earlier result.
TEST_F(GridEditingTest, TheEditModeCellTextReachesEveryRefreshOfTheEditor) {
  auto bracket = [](TObject*, bool EditMode, TColCellParamsEh& Params) {
    if (EditMode) Params.Text = "[" + Params.Text + "]";
  };
  Column("Seats")->OnGetCellParams = bracket;
  Column("Seats")->SetButtonStyle(cbsUpDown);
  Column("Start")->OnGetCellParams = bracket;
  SelectField("Seats");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), "[30]");
  EXPECT_EQ(Grid->EditText(), "[30]");
  TEditButtonControlEh* button = editor->MainButton();
  ASSERT_NE(button, nullptr);
  H.Click(button->ClientToScreen({button->Width() / 2, button->Height() / 4}));
  H.RunUntilIdle();
  EXPECT_EQ(F("Seats")->AsInteger(), 31);
  EXPECT_EQ(editor->Text(), "[31]");
  EXPECT_EQ(Grid->EditText(), "[31]");
  // The shown text is not a typed one: a further step starts from the stored number.
  H.Click(button->ClientToScreen({button->Width() / 2, button->Height() / 4}));
  H.RunUntilIdle();
  EXPECT_EQ(F("Seats")->AsInteger(), 32);
  EXPECT_EQ(editor->Text(), "[32]");
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);

  SelectField("Start");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(editor->Text(), "[" + F("Start")->Text() + "]");
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_EQ(F("Start")->AsDateTime(), EncodeDate(2026, 5, 2));
  EXPECT_EQ(editor->Text(), "[" + F("Start")->Text() + "]");
  EXPECT_EQ(Grid->EditText(), editor->Text());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// The editor's cell parameters start as the column fills them for painting, so a handler
// sees the column's alignment and check state in edit mode as it does in the cell.
TEST_F(GridEditingTest, EditorCellParametersStartFromTheColumnsOwn) {
  TColumnEh* name = Column("Name");
  name->SetAlignment(taRightJustify);
  TAlignment seenAlignment = taLeftJustify;
  TCheckBoxState seenCheck = cbUnchecked;
  bool seen = false;
  name->OnGetCellParams = [&](TObject*, bool EditMode, TColCellParamsEh& Params) {
    if (!EditMode) return;
    seen = true;
    seenAlignment = Params.Alignment;
    seenCheck = Params.CheckboxState;
  };
  SelectField("Name");
  Key(VK_F2);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seenAlignment, taRightJustify);
  // A text column without a key list reads as neither checked nor unchecked.
  EXPECT_EQ(seenCheck, cbGrayed);
  Key(VK_ESCAPE);
}

// Cell parameters that make the editor of a read-only column writable let the user edit
// the cell: the record goes into edit mode and the text typed is written.
TEST_F(GridEditingTest, CellParametersMayMakeAReadOnlyColumnsEditorWritable) {
  // A column of its own (a default column's read-only state would be its field's).
  TColumnEh* name = Grid->Columns()->Add();
  name->SetFieldName("Name");
  name->SetReadOnly(true);
  ASSERT_FALSE(F("Name")->ReadOnly());
  name->OnGetCellParams = [](TObject*, bool EditMode, TColCellParamsEh& Params) {
    if (EditMode) Params.ReadOnly = false;
  };
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->ParamsOverrideReadOnly());
  ASSERT_FALSE(editor->ReadOnly());
  // Writable by its parameters, the cell still edits nothing until typed into.
  EXPECT_EQ(Trips->State(), dsBrowse);
  Grid->InplaceEditor()->SelectAll();
  Type("Lhasa");
  EXPECT_EQ(editor->Text(), "Lhasa");
  EXPECT_EQ(Trips->State(), dsEdit);
  Key(VK_RETURN);
  EXPECT_EQ(F("Name")->AsString(), "Lhasa");
  Trips->Cancel();
}

TEST_F(GridEditingTest, WordWrapAndTheRequiredMarkReachTheEditor) {
  TColumnEh* name = Column("Name");
  name->SetWordWrap(true);
  SelectField("Name");
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  // One-line rows leave no room to wrap.
  EXPECT_FALSE(Grid->AllowWordWrap());
  EXPECT_FALSE(editor->WordWrap());
  Key(VK_ESCAPE);
  Grid->SetDefaultRowHeight(44);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->AllowWordWrap());
  Key(VK_F2);
  EXPECT_TRUE(editor->WordWrap());
  // Down moves between the lines of the text, not to the next record.
  editor->SetText("Beijing Shanghai Guilin Lijiang Kunming Lhasa Urumqi Harbin Xiamen");
  editor->SetSelStart(0);
  Key(VK_DOWN);
  EXPECT_EQ(F("Id")->AsInteger(), 1);
  EXPECT_GT(editor->CaretPos(), 0);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);

  // A required field left empty in a new record is underlined in red.
  name->SetWordWrap(false);
  name->SetHighlightRequired(true);
  F("Name")->SetRequired(true);
  Trips->Append();
  H.RunUntilIdle();
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  const TRect text = editor->TextArea();
  auto redAt = [&](int X) {
    return H.Pixel(editor->ClientToScreen({X, editor->ClientHeight() - 1})) ==
           static_cast<std::uint32_t>(ColorToRGB(clRed));
  };
  EXPECT_TRUE(redAt(text.Left + 2) || redAt(text.Left + 3));
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-required.png");
  Type("Dali");
  H.RunUntilIdle();
  Key(VK_RETURN);
  Key(VK_F2);
  EXPECT_FALSE(redAt(text.Left + 2) || redAt(text.Left + 3));
  Key(VK_ESCAPE);
}

TEST_F(GridEditingTest, TextsAListLacksGoThroughNotInList) {
  TColumnEh* status = Column("Status");
  status->KeyList()->SetText("Y\nN");
  status->PickList()->SetText("Yes\nNo");
  std::vector<String> asked;
  bool add = true;
  status->OnNotInList = [&](TObject* Sender, const String& NewText, bool& Recheck) {
    EXPECT_EQ(Sender, status);
    asked.push_back(NewText);
    if (!add) return;
    status->PickList()->Add(NewText);
    status->KeyList()->Add(NewText.substr(0, 1));
    Recheck = true;
  };
  SelectField("Status");
  // With the handler an unlisted text can be typed into a key-pick cell; the handler adds it.
  Type("Mayx");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Mayx");
  Key(VK_BACK);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "May");
  Type("be");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Maybe");
  Key(VK_RETURN);
  EXPECT_EQ(asked, (std::vector<String>{"Maybe"}));
  EXPECT_EQ(F("Status")->AsString(), "M");
  // Refused: the key becomes empty.
  add = false;
  Key(VK_DOWN);
  Type("Later");
  Key(VK_RETURN);
  EXPECT_EQ(asked.back(), "Later");
  EXPECT_TRUE(F("Status")->IsNull());
  Key(VK_ESCAPE);
  // Without the handler the editor takes no such text from the keyboard; put there by the
  // program, it stores the value the cell was read with: none, as for a refused text.
  status->OnNotInList = nullptr;
  Trips->Edit();
  F("Status")->SetAsString("Y");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  ASSERT_EQ(Grid->InplaceEditor()->Text(), "Yes");
  Grid->InplaceEditor()->SetText("Sometime");
  Grid->InplaceEditor()->SetModified(true);
  Key(VK_RETURN);
  EXPECT_TRUE(F("Status")->IsNull());
  Key(VK_ESCAPE);

  // A plain pick list announces the text and stores it as typed.
  TColumnEh* name = Column("Name");
  name->PickList()->SetText("Beijing\nGuilin");
  std::vector<String> names;
  name->OnNotInList = [&](TObject*, const String& NewText, bool&) { names.push_back(NewText); };
  SelectField("Name");
  Key(VK_F2);
  Type("Sanya");
  Key(VK_RETURN);
  EXPECT_EQ(names, (std::vector<String>{"Sanya"}));
  EXPECT_EQ(F("Name")->AsString(), "Sanya");
}

// The button area of a cell is as wide as all the column's buttons: a press on the place
// of an extra button in a cell not being edited shows the editor and presses that button.
TEST_F(GridEditingTest, APressOnAnExtraButtonsPlaceInACellPressesIt) {
  TColumnEh* name = Column("Name");
  TEditButtonEh* extra = name->EditButtons()->AddButton();
  extra->SetStyle(ebsPlusEh);
  int clicks = 0;
  extra->OnClick = [&](TObject*, bool& Handled) {
    ++clicks;
    Handled = true;
  };
  ASSERT_EQ(name->EditStyle(), iesSimple);
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(name->Index()), Grid->HeaderRows() + 1);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  H.Click(Grid->ClientToScreen({cell.Right - width / 2, (cell.Top + cell.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(F("Id")->AsInteger(), 2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(clicks, 1);
  Key(VK_ESCAPE);
}

TEST_F(GridEditingTest, APressOnTheButtonAreaOfACellOpensItsList) {
  const int start = Column("Start")->Index();
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(start), Grid->HeaderRows() + 2);
  const int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
  H.Click(Grid->ClientToScreen({cell.Right - buttonWidth / 2, (cell.Top + cell.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(F("Id")->AsInteger(), 3);
  ASSERT_TRUE(EditorShown());
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->Calendar()->Date(), EncodeDate(2026, 7, 15));
  // A press on the text part of another cell only moves there.
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  const TRect other = Grid->CellRect(Grid->DataToRawColumn(start), Grid->HeaderRows());
  H.Click(Grid->ClientToScreen({other.Left + 4, (other.Top + other.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(F("Id")->AsInteger(), 1);
  EXPECT_FALSE(EditorShown());
}

// --- the filter row ---

class GridFilterRowTest : public GridEditingTest {
protected:
  GridFilterRowTest() {
    Grid->STFilter()->SetVisible(true);
    // The program's own filtering: a name filter keeps the names that contain the text, a
    // number filter compares.
    Grid->OnApplyFilter = [this](TObject*) {
      ++Applied;
      String filter;
      for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumnEh* c = Grid->Columns()->ColumnAt(i);
        const TSTFilterExpressionEh& e = c->STFilter()->Expression();
        String one;
        if (e.FirstOperator == focLike) one = c->FieldName() + " LIKE '%" + VarToStr(e.FirstOperand) + "%'";
        else if (e.FirstOperator == focEqual) one = c->FieldName() + " = " + VarToStr(e.FirstOperand);
        else if (e.FirstOperator == focGreater) one = c->FieldName() + " > " + VarToStr(e.FirstOperand);
        if (one.empty()) continue;
        filter += (filter.empty() ? "" : " AND ") + one;
      }
      Trips->SetFilter(filter);
      Trips->SetFiltered(!filter.empty());
    };
    H.RunUntilIdle();
  }
  int RecordCount() {
    int n = 0;
    for (Trips->First(); !Trips->Eof(); Trips->Next()) ++n;
    Trips->First();
    return n;
  }
  bool FilterEditorShown() { return Grid->FilterEditor() != nullptr && Grid->FilterEditor()->Visible(); }
  // The Name column's filter cell offers the distinct names of the trips as its list.
  TColumnEh* NameFilterWithAList() {
    Names = OpenQuery(*Db, "select distinct Name from trips order by Name");
    NamesSource.SetDataSet(Names.get());
    TColumnEh* name = Column("Name");
    name->STFilter()->SetListSource(&NamesSource);
    name->STFilter()->SetListField("Name");
    return name;
  }
  std::unique_ptr<TADOQuery> Names;
  TDataSource NamesSource;
  // Alt+Down opens the filter editor's list, a click chooses its row Index and closes it.
  void ChooseFromFilterList(TInplaceFilterEditEh* Edit, int Index) {
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->ListVisible());
    const TRect r = Edit->PopupList()->ItemRect(Index);
    H.Click(Edit->PopupList()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->ListVisible());
  }
  int Applied = 0;
};

TEST_F(GridFilterRowTest, UpAtTheFirstRecordEntersTheFilterRowAndEnterFilters) {
  SelectField("Name");
  ASSERT_TRUE(Trips->Bof());
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterEditing());
  ASSERT_TRUE(FilterEditorShown());
  EXPECT_EQ(Grid->FilterColumn(), Column("Name")->Index());
  EXPECT_TRUE(Grid->FilterEditor()->Focused());
  // The editor lies over the filter cell, under the titles.
  const TRect cell = Grid->CellRect(Grid->Col(), Grid->HeaderRows() - 1);
  EXPECT_EQ(Grid->FilterEditor()->BoundsRect().Top, cell.Top);
  EXPECT_EQ(Grid->FilterEditor()->BoundsRect().Left, cell.Left + 1);
  Type("ai");
  // The typed text is the column's filter at once; Enter applies it.
  EXPECT_EQ(Column("Name")->STFilter()->ExpressionStr(), "ai");
  EXPECT_EQ(Applied, 0);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-filter-typing.png");
  Key(VK_RETURN);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(RecordCount(), 1);
  EXPECT_EQ(F("Name")->AsString(), "Shanghai");
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-filter.png");
  // Down leaves the filter row for the first record.
  Key(VK_DOWN);
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_FALSE(FilterEditorShown());
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Column("Name")->STFilter()->ExpressionStr(), "ai");
}

// From the grid, filter editing starts in the current column; a row has none, and there it
// starts in the filter cell edited last while that is in view, else in the first filter cell
// from the left of the view. Ctrl+Up is the filter row's key even where the current column
// has no filter cell: it moves no record there.
// The filter editor's text (and so its caret) lies one pixel lower than a plain combo box
// of the same size, border and font places it.
TEST_F(GridFilterRowTest, TheFilterEditorsTextSitsOnePixelLower) {
  SelectField("Name");
  Key(VK_UP);
  ASSERT_TRUE(FilterEditorShown());
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  Type("ai");
  TDBComboBoxEh plain(nullptr);
  plain.SetParent(Grid);
  plain.SetBorderStyle(edit->BorderStyle());
  plain.SetFlat(edit->Flat());
  plain.SetFont(edit->Font());
  plain.SetBoundsRect(edit->BoundsRect());
  plain.SetText("ai");
  plain.HandleNeeded();
  const auto top = [](TWinControl* C) { return HIWORD(C->Perform(EM_POSFROMCHAR, 1, 0)); };
  EXPECT_EQ(top(edit), top(&plain) + 1);
  Key(VK_ESCAPE);
}

TEST_F(GridFilterRowTest, EditingStartsWhereTheRowSelectRuleSays) {
  Column("Name")->STFilter()->SetVisible(false);
  SelectField("Name");
  Key(VK_DOWN);
  ASSERT_EQ(F("Id")->AsInteger(), 2);
  Key(VK_UP, false, true);
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_EQ(F("Id")->AsInteger(), 2);
  Key(VK_UP);
  ASSERT_EQ(F("Id")->AsInteger(), 1);
  // Up at the start of the records is the filter row's key too: the selection stays.
  Key(VK_UP);
  ASSERT_TRUE(Trips->Bof());
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Grid->SetEditActions(TEditActionsEh{eaSelectAllEh});
  Key('A', false, true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  Key(VK_UP);
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  Grid->Selection()->Clear();
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoMultiSelect});
  SelectField("Seats");
  Key(VK_UP, false, true);
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Grid->FilterColumn(), Column("Seats")->Index());
  Key(VK_TAB, true);
  EXPECT_EQ(Grid->FilterColumn(), Column("Id")->Index());
  Key(VK_DOWN);
  ASSERT_FALSE(Grid->FilterEditing());

  // Id, Name and Seats in view.
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoRowSelect});
  Grid->SetWidth(300);
  SelectField("Seats");
  H.RunUntilIdle();
  ASSERT_EQ(Grid->LeftCol(), Grid->DataToRawColumn(Column("Id")->Index()));
  Key(VK_UP, false, true);
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Grid->FilterColumn(), Column("Id")->Index());
  Key(VK_DOWN);
  // The cell edited last scrolled out of view: the first one from the left of the view.
  Grid->SetLeftCol(Grid->DataToRawColumn(Column("Seats")->Index()));
  H.RunUntilIdle();
  ASSERT_EQ(Grid->LeftCol(), Grid->DataToRawColumn(Column("Seats")->Index()));
  Key(VK_UP, false, true);
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Grid->FilterColumn(), Column("Seats")->Index());
}

// Up at the start of the records and Ctrl+Up anywhere enter the filter row whatever else is
// held: no record moves, Shift selects nothing and a selection stays. An untouched new record
// in an empty list is dropped on the way in; one appended after the last record is taken back
// by Up as it is without a filter row, and Up further down moves as usual.
TEST_F(GridFilterRowTest, TheUpKeysThatEnterTheFilterRow) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Grid->SetEditActions(TEditActionsEh{eaSelectAllEh});
  enum Start { First, Last, NewInEmpty, AppendedAfterLast };
  struct Case {
    const char* Name;
    Start From;
    bool Shift, Ctrl;
    bool SelectAll;  // everything selected (Ctrl+A) before the key
    bool Filtering;  // filter editing after the key
    int Id;          // the current record after the key; 0: the list is empty
  } cases[] = {
      {"Up at the first record", First, false, false, false, true, 1},
      {"Shift+Up at the first record", First, true, false, false, true, 1},
      {"Shift+Up at the first record, everything selected", First, true, false, true, true, 1},
      {"Ctrl+Up at the last record", Last, false, true, false, true, 3},
      {"Ctrl+Shift+Up at the last record", Last, true, true, false, true, 3},
      {"Ctrl+Up, everything selected", Last, false, true, true, true, 3},
      {"Up at the last record", Last, false, false, false, false, 2},
      {"Up on a new record in an empty list", NewInEmpty, false, false, false, true, 0},
      {"Up on a record appended after the last", AppendedAfterLast, false, false, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->StopFilterEdit();
    Grid->Selection()->Clear();
    if (Trips->State() != dsBrowse) Trips->Cancel();
    Trips->SetFiltered(false);
    Grid->SetFocus();
    SelectField("Name");
    H.RunUntilIdle();
    switch (c.From) {
      case First: Trips->First(); break;
      case Last: Trips->Last(); break;
      case NewInEmpty:
        Trips->SetFilter("Id = 0");
        Trips->SetFiltered(true);
        Key(VK_INSERT);
        ASSERT_EQ(Trips->State(), dsInsert);
        ASSERT_TRUE(Trips->Bof());
        break;
      case AppendedAfterLast:
        Trips->Last();
        Key(VK_DOWN);
        ASSERT_EQ(Trips->State(), dsInsert);
        break;
    }
    H.RunUntilIdle();
    if (c.SelectAll) {
      Key('A', false, true);
      ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
    }
    Key(VK_UP, c.Shift, c.Ctrl);
    EXPECT_EQ(Grid->FilterEditing(), c.Filtering);
    if (c.Filtering) {
      EXPECT_EQ(Grid->FilterColumn(), Column("Name")->Index());
    }
    EXPECT_EQ(Trips->State(), dsBrowse);
    if (c.Id == 0) {
      EXPECT_TRUE(Trips->IsEmpty());
    } else {
      EXPECT_EQ(F("Id")->AsInteger(), c.Id);
    }
    EXPECT_EQ(Grid->Selection()->SelectionType(), c.SelectAll ? SelectionAll : SelectionNone);
  }
}

// While a filter cell is edited, the focus that comes to the grid goes on to the cell's
// editor, and a character the grid gets goes there too, never into a cell's editor.
TEST_F(GridFilterRowTest, TheFocusAndTypedCharactersGoToTheFilterEditor) {
  SelectField("Seats");
  Key(VK_UP, false, true);
  ASSERT_TRUE(Grid->FilterEditing());
  ASSERT_TRUE(Grid->FilterEditor()->Focused());
  Type("5");
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 182, 100, 16);
  other->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->FilterEditing());
  Grid->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->FilterEditor()->Focused());
  SendMessage(Grid->Handle(), WM_CHAR, U'7', 0);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FilterEditor()->Text(), "7");
  EXPECT_EQ(Column("Seats")->STFilter()->ExpressionStr(), "7");
  EXPECT_TRUE(Grid->FilterEditor()->Focused());
  EXPECT_FALSE(EditorShown());
}

TEST_F(GridFilterRowTest, TabAndArrowsMoveBetweenFilterCellsKeepingTheirTexts) {
  SelectField("Name");
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterEditing());
  Type("ei");
  Key(VK_TAB);
  EXPECT_EQ(Grid->FilterColumn(), Column("Seats")->Index());
  EXPECT_EQ(Column("Name")->STFilter()->ExpressionStr(), "ei");
  Type("> 20");
  // Right with the caret at the end goes on; Left at the start comes back.
  Key(VK_RIGHT);
  EXPECT_EQ(Grid->FilterColumn(), Column("Paid")->Index());
  Key(VK_LEFT);
  EXPECT_EQ(Grid->FilterColumn(), Column("Seats")->Index());
  EXPECT_EQ(Grid->FilterEditor()->Text(), "> 20");
  // Shift+Tab from the first filter cell wraps to the last.
  Key(VK_TAB, true);
  Key(VK_TAB, true);
  EXPECT_EQ(Grid->FilterColumn(), Column("Id")->Index());
  Key(VK_TAB, true);
  EXPECT_EQ(Grid->FilterColumn(), Column("Start")->Index());
  Key(VK_RETURN);
  EXPECT_EQ(RecordCount(), 1);
  EXPECT_EQ(F("Name")->AsString(), "Beijing");
}

TEST_F(GridFilterRowTest, AClickOnAFilterCellEditsItAndAClickOnDataEndsIt) {
  const int seats = Column("Seats")->Index();
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(seats), Grid->HeaderRows() - 1);
  H.Click(Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Grid->FilterColumn(), seats);
  Type("12");
  H.Click(DataCell(Column("Name")->Index(), 1));
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_FALSE(FilterEditorShown());
  EXPECT_EQ(Column("Seats")->STFilter()->ExpressionStr(), "12");
  // Not applied yet: all three trips are there.
  EXPECT_EQ(RecordCount(), 3);
  Grid->ApplyFilter();
  EXPECT_EQ(RecordCount(), 1);
  Grid->ClearFilter();
  EXPECT_EQ(Column("Seats")->STFilter()->ExpressionStr(), "");
}

// The filter editor shows over its cell only while no cells are selected: the indicator's
// title selecting everything hides it, and dropping that selection brings it back, still
// on the same filter and text.
TEST_F(GridFilterRowTest, SelectingEverythingHidesTheFilterEditorUntilTheSelectionGoes) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  SelectField("Name");
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterEditing());
  Type("ai");
  ASSERT_TRUE(FilterEditorShown());
  const TRect corner = Grid->CellRect(0, 0);
  const TPoint cornerPoint = Grid->ClientToScreen({(corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2});
  H.Click(cornerPoint);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  EXPECT_TRUE(Grid->FilterEditing());
  EXPECT_FALSE(FilterEditorShown());
  H.Click(cornerPoint);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  EXPECT_TRUE(Grid->FilterEditing());
  EXPECT_TRUE(FilterEditorShown());
  EXPECT_EQ(Grid->FilterColumn(), Column("Name")->Index());
  EXPECT_EQ(Grid->FilterEditor()->Text(), "ai");
}

// A right press on a filter cell edits its filter as a left one does, but is no click: no
// title click is reported for it, the editor's caret is not moved by it, and the next click
// goes where it is made. A right click on a title still counts as a click on the title.
TEST_F(GridFilterRowTest, ARightClickOnAFilterCellEditsItWithoutATitleClick) {
  ASSERT_TRUE(Grid->Options().Contains(dgoColumnResize));
  std::vector<TColumnEh*> titleClicks;
  Grid->OnTitleClick = [&](TColumnEh* c) { titleClicks.push_back(c); };
  Column("Seats")->STFilter()->SetExpressionStr("12");
  const int seats = Column("Seats")->Index();
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(seats), Grid->HeaderRows() - 1);
  H.Click(Grid->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2}), mbRight);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Grid->FilterColumn(), seats);
  EXPECT_TRUE(titleClicks.empty());
  // The text stays wholly selected, as editing a filter starts.
  EXPECT_EQ(Grid->FilterEditor()->SelStart(), 0);
  EXPECT_EQ(Grid->FilterEditor()->SelLength(), 2);
  H.Click(DataCell(Column("Name")->Index(), 1));
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_EQ(F("Id")->AsInteger(), 2);
  const TRect t = Grid->CellRect(Grid->DataToRawColumn(seats), 0);
  H.Click(Grid->ClientToScreen({(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2}), mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(titleClicks, (std::vector<TColumnEh*>{Column("Seats")}));
}

// A press on a filter cell drops a selection of cells, also where moves keep selections
// (without dgxClearSelection): the filter editor shows over its cell at once.
TEST_F(GridFilterRowTest, APressOnAFilterCellDropsASelectionThatMovesKeep) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Grid->SetExtendedOptions(Grid->ExtendedOptions() - TDataGridOptionsEh{dgxClearSelection});
  SelectField("Name");
  Key(VK_RIGHT, true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  const int seats = Column("Seats")->Index();
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(seats), Grid->HeaderRows() - 1);
  H.Click(Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_TRUE(FilterEditorShown());
  Type("12");
  EXPECT_EQ(Column("Seats")->STFilter()->ExpressionStr(), "12");
}

// With the cell editor always shown the filter row still takes the keys: while a filter
// cell is edited its editor has the focus and the cell's editor stands aside, whether the
// filter row was reached by key or by a click, and the cell's editor comes back when the
// filter row is left.
TEST_F(GridFilterRowTest, TheAlwaysShownCellEditorStandsAsideForTheFilterRow) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor});
  SelectField("Name");
  H.RunUntilIdle();
  ASSERT_TRUE(EditorShown());
  ASSERT_TRUE(Grid->InplaceEditor()->Focused());
  auto editingFilterOf = [&](const char* FieldName) {
    EXPECT_TRUE(Grid->FilterEditing());
    EXPECT_TRUE(FilterEditorShown());
    EXPECT_TRUE(Grid->FilterEditor()->Focused());
    EXPECT_EQ(Grid->FilterColumn(), Column(FieldName)->Index());
    EXPECT_FALSE(EditorShown());
  };
  Key(VK_UP, false, true);
  editingFilterOf("Name");
  Type("ai");
  EXPECT_EQ(Column("Name")->STFilter()->ExpressionStr(), "ai");
  Key(VK_TAB);
  editingFilterOf("Seats");
  Key(VK_TAB, true);
  editingFilterOf("Name");
  Key(VK_RETURN);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(RecordCount(), 1);
  editingFilterOf("Name");
  Key(VK_DOWN);
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_FALSE(FilterEditorShown());
  EXPECT_TRUE(EditorShown());
  EXPECT_TRUE(Grid->InplaceEditor()->Focused());
  Grid->ClearFilter();
  Grid->ApplyFilter();
  ASSERT_EQ(RecordCount(), 3);
  // By a click on a filter cell, and out again by a click on a record.
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(Column("Seats")->Index()), Grid->HeaderRows() - 1);
  H.Click(Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  editingFilterOf("Seats");
  // The press went on to the filter editor, and so did its release: nothing keeps the mouse.
  EXPECT_EQ(GetCapture(), HWND{0});
  Type("12");
  EXPECT_EQ(Column("Seats")->STFilter()->ExpressionStr(), "12");
  H.Click(DataCell(Column("Name")->Index(), 1));
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_TRUE(EditorShown());
  EXPECT_TRUE(Grid->InplaceEditor()->Focused());
  EXPECT_EQ(F("Id")->AsInteger(), 2);
}

TEST_F(GridFilterRowTest, AMalformedFilterIsReportedWhenAppliedAndTypingGoesOn) {
  SelectField("Seats");
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterEditing());
  // A half-typed operator is no error while typing.
  Type(">");
  EXPECT_TRUE(FilterEditorShown());
  EXPECT_EQ(Grid->FilterEditor()->Text(), ">");
  EXPECT_THROW(Grid->ApplyFilter(), Exception);
  EXPECT_EQ(Applied, 0);
  // The editor is back over its cell with the text.
  EXPECT_TRUE(FilterEditorShown());
  EXPECT_EQ(Grid->FilterEditor()->Text(), ">");
  Type(" 20");
  Key(VK_RETURN);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(RecordCount(), 1);
}

TEST_F(GridFilterRowTest, AFilterCellWithAListOffersTheValuesAndSpecialEntries) {
  TColumnEh* name = NameFilterWithAList();
  SelectField("Name");
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterEditing());
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  EXPECT_TRUE(edit->EditButton()->Visible());
  std::vector<String> items;
  for (int i = 0; i < edit->Items()->Count(); ++i) items.push_back(edit->Items()->Strings(i));
  EXPECT_EQ(items, (std::vector<String>{"Beijing", "Guilin", "Shanghai", "(Empty)", "(Not empty)", "(All)",
                                        "(Clear filter)"}));
  auto choose = [&](int Index) { ChooseFromFilterList(edit, Index); };
  // A value becomes the text; Enter filters by it.
  choose(1);
  EXPECT_EQ(edit->Text(), "Guilin");
  Key(VK_RETURN);
  EXPECT_EQ(RecordCount(), 1);
  // "(Not empty)" writes its expression, not its own text.
  choose(4);
  EXPECT_EQ(edit->Text(), "<>Null");
  EXPECT_EQ(name->STFilter()->ExpressionStr(), "<>Null");
  EXPECT_EQ(name->STFilter()->Expression().FirstOperator, focIsNotNull);
  // "(Clear filter)" clears every filter and applies at once.
  const int before = Applied;
  choose(6);
  EXPECT_EQ(name->STFilter()->ExpressionStr(), "");
  EXPECT_EQ(Applied, before + 1);
  EXPECT_EQ(RecordCount(), 3);
}

// With the style's apply-on-close-up setting a choice from the filter list filters at once:
// "(Empty)" as "=Null", a value as itself; without the setting a choice only sets the text.
TEST_F(GridFilterRowTest, AChoiceFiltersAtOnceWhenTheStyleAppliesOnCloseUp) {
  TColumnEh* name = NameFilterWithAList();
  TDBGridEhStyle style;
  Grid->SetStyle(&style);
  SelectField("Name");
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterEditing());
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  auto choose = [&](int Index) { ChooseFromFilterList(edit, Index); };
  // Off (as a style is made): the text changes, nothing is filtered.
  choose(1);
  EXPECT_EQ(edit->Text(), "Guilin");
  EXPECT_EQ(Applied, 0);
  choose(3);
  EXPECT_EQ(edit->Text(), "=Null");
  EXPECT_EQ(Applied, 0);
  style.SetFilterApplyOnCloseUp(true);
  choose(1);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(name->STFilter()->ExpressionStr(), "Guilin");
  EXPECT_EQ(RecordCount(), 1);
  choose(3);
  EXPECT_EQ(edit->Text(), "=Null");
  EXPECT_EQ(name->STFilter()->Expression().FirstOperator, focIsNull);
  EXPECT_EQ(Applied, 2);
  Grid->SetStyle(nullptr);
}

TEST_F(GridFilterRowTest, ASortEntryLeavesOnlyThisColumnSorted) {
  auto names = OpenQuery(*Db, "select distinct Name from trips order by Name");
  TDataSource namesSource;
  namesSource.SetDataSet(names.get());
  TDataGridOptionsEh options = Grid->ExtendedOptions();
  options.Include(dgxAutoSortMarking);
  Grid->SetExtendedOptions(options);
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->Title()->SetTitleButton(true);
  Column("Seats")->Title()->SetSortMarker(smUpEh);
  TColumnEh* name = Column("Name");
  name->STFilter()->SetListSource(&namesSource);
  name->STFilter()->SetListField("Name");
  int sorted = 0;
  Grid->OnSortMarkingChanged = [&](TObject*) { ++sorted; };
  SelectField("Name");
  Key(VK_UP);
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  ASSERT_EQ(edit->Items()->Count(), 10);
  EXPECT_EQ(edit->Items()->Strings(7), "-");
  EXPECT_EQ(edit->Items()->Strings(8), "(Order by ascending)");
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(edit->ListVisible());
  const TRect r = edit->PopupList()->ItemRect(8);
  H.Click(edit->PopupList()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(name->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(Column("Seats")->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(sorted, 1);
  EXPECT_EQ(edit->Text(), "");
}

}  // namespace

// What is typed into a cell belongs to that cell's field: moving to another column of the
// same record, by key or by mouse, writes it there before the column changes, and the
// record's post keeps it.
TEST_F(GridEditingTest, TypedTextIsWrittenIntoItsFieldWhenTheColumnChanges) {
  struct Case {
    const char* Name;
    std::function<void()> Move;
  };
  const Case cases[] = {
      {"Tab", [this] { Key(VK_TAB); }},
      {"Shift+Tab", [this] { Key(VK_TAB, true); }},
      {"click", [this] {
         H.Click(DataCell(Column("Status")->Index(), 0));
         H.RunUntilIdle();
       }},
      {"SelectColumn", [this] { Grid->SelectColumn(Grid->DataToRawColumn(Column("Seats")->Index()), 0, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Trips->First();
    SelectField("Name");
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    Type(String("Xyz") + c.Name);
    c.Move();
    EXPECT_NE(Grid->SelectedIndex(), Column("Name")->Index());
    EXPECT_EQ(F("Name")->AsString(), String("Xyz") + c.Name);
    EXPECT_EQ(F("Seats")->AsString(), "30");
    EXPECT_EQ(F("Status")->AsString(), "Y");
    Trips->Post();
    EXPECT_EQ(Stored("Name", 1), String("Xyz") + c.Name);
    EXPECT_EQ(Stored("Seats", 1), "30");
    EXPECT_EQ(Stored("Status", 1), "Y");
  }
}

// Moving or sizing a column by its title while a cell is being edited keeps what was typed:
// the text goes into its field before the columns change.
TEST_F(GridEditingTest, TypedTextSurvivesMovingOrSizingAColumn) {
  auto title = [this](const char* Field) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(Column(Field)->Index()), 0);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  auto border = [this](const char* Field) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(Column(Field)->Index()), 0);
    return Grid->ClientToScreen({r.Right, (r.Top + r.Bottom) / 2});
  };
  struct Case {
    const char* Name;
    std::function<void()> Act;
  };
  const Case cases[] = {
      {"move", [&] { H.Drag(title("Seats"), title("Id")); }},
      {"size", [&] { H.Drag(border("Status"), {border("Status").X + 20, border("Status").Y}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Trips->First();
    SelectField("Name");
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    Type(String("Q") + c.Name);
    const int width = Column("Status")->Width();
    const int seatsAt = Column("Seats")->Index();
    c.Act();
    H.RunUntilIdle();
    // The gesture did what it was for.
    if (String(c.Name) == "move") EXPECT_NE(Column("Seats")->Index(), seatsAt);
    else EXPECT_GT(Column("Status")->Width(), width);
    EXPECT_EQ(F("Name")->AsString(), String("Q") + c.Name);
    if (Trips->State() != dsBrowse) Trips->Post();
    EXPECT_EQ(Stored("Name", 1), String("Q") + c.Name);
    EXPECT_EQ(Stored("Seats", 1), "30");
    EXPECT_EQ(Stored("Status", 1), "Y");
  }
}

// The search key pressed in the middle of an edit closes the editor but keeps what was
// typed: it goes into the field, and the record's post keeps it.
TEST_F(GridEditingTest, TheSearchKeyWhileEditingKeepsTheTypedText) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  SelectField("Name");
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  Type("Qs");
  Key('F', false, true);
  EXPECT_TRUE(Grid->InIncSearch());
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(F("Name")->AsString(), "Qs");
  Key(VK_ESCAPE);
  EXPECT_FALSE(Grid->InIncSearch());
  if (Trips->State() != dsBrowse) Trips->Post();
  EXPECT_EQ(Stored("Name", 1), "Qs");
}
