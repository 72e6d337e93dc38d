// A memo edited through the BLOB editor's popup inside a grid cell: OK writes the text into
// the record, Cancel leaves it alone.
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
    TcxGridDataRowViewInfo* Row = RowOf(ARowIndex);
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
    H.Click(Button->ClientToScreen({Button->Width() / 2, Button->Height() / 2}));
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown()) << C.Name;
    // Leaving the cell ends the edit: the value goes to the record and the record is posted.
    if (EC()->IsEditing()) H.Key(VK_RETURN);
    H.RunUntilIdle();
    H.Key(VK_DOWN);
    H.RunUntilIdle();
    EXPECT_EQ(Query->State(), dsBrowse) << C.Name;
    Query->First();
    Query->Next();
    EXPECT_EQ(FieldName(), C.Expected) << C.Name;
    EXPECT_EQ(CellText(1, 1), C.Expected) << C.Name;
  }
}

}  // namespace
