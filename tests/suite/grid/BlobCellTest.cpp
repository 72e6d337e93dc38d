// A memo edited through the BLOB editor's popup inside a grid cell: OK writes the text into
// the record, Cancel leaves it alone; a memo field is edited as its value, and an automatic
// kind follows the field once the data set is open.
#include "GridFixture.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxButtons.h"

namespace {

using gridtest::GridFixture;

class BlobCellTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(4);
    View->OptionsData()->Editing = true;
    View->Columns(1)->SetPropertiesClassName("TcxBlobEditProperties");
    auto* P = static_cast<TcxBlobEditProperties*>(View->Columns(1)->GetProperties());
    P->SetBlobEditKind(bekMemo);
    P->SetBlobPaintStyle(bpsText);
    H.RunUntilIdle();
  }
  TcxGridEditingController* EC() const { return View->Controller()->EditingController(); }
  // Focuses the Name cell of a row, opens its editor and drops the memo down.
  TcxCustomBlobEdit* OpenMemo(int ARowIndex) {
    TcxCustomGridRowViewInfo* Row = RowOf(ARowIndex);
    EXPECT_NE(Row, nullptr);
    if (Row == nullptr) return nullptr;
    H.Advance(1000);
    H.Click(CenterOf(Row->Cells(1)->Bounds));
    H.RunUntilIdle();
    H.Key(VK_F2);
    H.RunUntilIdle();
    auto* Edit = dynamic_cast<TcxCustomBlobEdit*>(EC()->Edit());
    EXPECT_NE(Edit, nullptr) << (EC()->Edit() != nullptr ? EC()->Edit()->ClassName() : String("no editor"));
    if (Edit == nullptr) return nullptr;
    // The BLOB editor drops down as it opens (ImmediatePopup); otherwise Alt+Down does it.
    if (!Edit->DroppedDown()) {
      H.Key(VK_DOWN, false, false, true);
      H.RunUntilIdle();
    }
    EXPECT_TRUE(Edit->DroppedDown());
    return Edit->DroppedDown() ? Edit : nullptr;
  }
  void TypeInMemo(TcxCustomBlobEdit* Edit, const String& AText) {
    Edit->PopupMemo()->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_END, false, true);
    H.Type(AText);
    H.RunUntilIdle();
  }
  String FieldName() { return Query->FieldByName("Name")->AsString(); }
  // Clicks a button of the popup, then leaves the row: the edit ends, the value goes to the
  // record and the record is posted.
  void CloseAndLeaveTheRow(TControl* AButton) {
    H.Click(AButton->ClientToScreen({AButton->Width() / 2, AButton->Height() / 2}));
    H.RunUntilIdle();
    if (EC()->IsEditing()) H.Key(VK_RETURN);
    H.RunUntilIdle();
    H.Key(VK_DOWN);
    H.RunUntilIdle();
  }
};

TEST_F(BlobCellTest, OkInThePopupPostsTheMemoAndCancelLeavesTheRecord) {
  struct Case {
    const char* Name;
    bool Ok;
    String Expected;
  } Cases[] = {
      {"Cancel keeps the stored text", false, "Tour 2"},
      {"OK writes the text and the row is posted", true, "Tour 2 by night"},
  };
  for (const Case& C : Cases) {
    TcxCustomBlobEdit* Edit = OpenMemo(1);
    ASSERT_NE(Edit, nullptr) << C.Name;
    ASSERT_NE(Edit->PopupMemo(), nullptr) << C.Name;
    TypeInMemo(Edit, " by night");
    if (C.Ok) SavePng("blob-cell-popup");
    TControl* Button = C.Ok ? static_cast<TControl*>(Edit->OkButton()) : Edit->CancelButton();
    ASSERT_NE(Button, nullptr) << C.Name;
    CloseAndLeaveTheRow(Button);
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(Query->State(), dsBrowse) << C.Name;
    Query->First();
    Query->Next();
    EXPECT_EQ(FieldName(), C.Expected) << C.Name;
    EXPECT_EQ(CellText(1, 1), C.Expected) << C.Name;
  }
}

// The tours get a memo of notes, shown in place of the price through an automatic BLOB kind.
class BlobMemoFieldTest : public BlobCellTest {
protected:
  TcxBlobEditProperties* Notes = nullptr;
  void SetUp() override {
    MakeGrid(4);
    Query->Close();
    Conn->Execute("alter table tours add column Notes memo");
    Conn->Execute("update tours set Notes = 'Notes ' || Id");
    View->OptionsData()->Editing = true;
    View->Columns(3)->SetVisible(false);
    auto* Column = View->CreateColumn();
    Column->DataBinding()->SetFieldName("Notes");
    Column->SetWidth(90);
    Column->SetPropertiesClassName("TcxBlobEditProperties");
    Notes = static_cast<TcxBlobEditProperties*>(Column->GetProperties());
    Notes->SetBlobPaintStyle(bpsDefault);
  }
  String NotesOf(int AId) {
    Query->Locate("Id", Variant(std::int32_t(AId)), {});
    return Query->FieldByName("Notes")->AsString();
  }
};

TEST_F(BlobMemoFieldTest, AutomaticKindWaitsForTheDataSetAndOkPostsTheMemo) {
  // Nothing is known of the field while the data set is closed: the kind is not settled.
  EXPECT_EQ(Notes->GetDisplayText(Variant(String("x"))), "BLOB");
  EXPECT_EQ(Notes->BlobEditKind(), bekAuto);
  Query->Open();
  H.RunUntilIdle();
  ASSERT_NE(RowOf(1), nullptr);
  EXPECT_EQ(RowOf(1)->Cells(3)->GetText(), "(MEMO)") << "the open data set makes the automatic kind a memo";
  EXPECT_EQ(Notes->BlobEditKind(), bekMemo);
  SavePng("blob-memo-field");

  struct Case {
    const char* Name;
    bool ByMouse;  // else F2 and Alt+Down
    int Row;
    String Typed;
  } Cases[] = {
      {"opened by keys", false, 1, " by keys"},
      {"opened by a click on the focused cell", true, 2, " by mouse"},
  };
  for (const Case& C : Cases) {
    TcxCustomGridRowViewInfo* Row = RowOf(C.Row);
    ASSERT_NE(Row, nullptr) << C.Name;
    const TPoint Cell = CenterOf(Row->Cells(3)->Bounds);
    H.Advance(1000);
    H.Click(Cell);
    H.RunUntilIdle();
    auto Dropped = [&] {
      auto* E = dynamic_cast<TcxCustomBlobEdit*>(EC()->Edit());
      return E != nullptr && E->DroppedDown();
    };
    if (C.ByMouse) {
      // A click on the cell of the focused row opens the editor, and with it the popup.
      if (!Dropped()) {
        H.Advance(1000);
        H.Click(Cell);
      }
    } else {
      H.Key(VK_F2);
    }
    H.RunUntilIdle();
    auto* Edit = dynamic_cast<TcxCustomBlobEdit*>(EC()->Edit());
    ASSERT_NE(Edit, nullptr) << C.Name;
    if (!C.ByMouse && !Edit->DroppedDown()) {
      H.Key(VK_DOWN, false, false, true);
      H.RunUntilIdle();
    }
    ASSERT_TRUE(Edit->DroppedDown()) << C.Name;
    ASSERT_NE(Edit->PopupMemo(), nullptr) << C.Name;
    TypeInMemo(Edit, C.Typed);
    if (C.ByMouse) SavePng("blob-memo-field-popup");
    CloseAndLeaveTheRow(Edit->OkButton());
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    EXPECT_EQ(Query->State(), dsBrowse) << C.Name;
    EXPECT_EQ(NotesOf(C.Row + 1), "Notes " + std::to_string(C.Row + 1) + C.Typed) << C.Name;
  }
  // Both rows keep what was posted once the focus has gone elsewhere.
  EXPECT_EQ(NotesOf(2), "Notes 2 by keys");
  EXPECT_EQ(NotesOf(3), "Notes 3 by mouse");
}

}  // namespace
