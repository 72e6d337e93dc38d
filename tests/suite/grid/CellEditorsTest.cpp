// Cells drawn by their column's editor: a Boolean field as check boxes, a currency column
// in its editor's display format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GridFixture.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"

namespace {

using gridtest::GridFixture;

enum { cId, cName, cCity, cPrice, cPaid, cFee };

class CellEditorsTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(4);
    Query->Close();
    Conn->Execute("alter table tours add column Paid bit");
    Conn->Execute("alter table tours add column Fee money");
    Conn->Execute("update tours set Paid = Id % 2, Fee = Id * 1200");
    View->Columns(cName)->SetVisible(false);
    View->Columns(cCity)->SetVisible(false);
    for (const char* Name : {"Paid", "Fee"}) View->CreateColumn()->DataBinding()->SetFieldName(Name);
    View->Columns(cPaid)->SetWidth(60);
    Query->Open();
    H.RunUntilIdle();
  }
  // The pixels of a cell that differ from its background: how many, and their leftmost and
  // rightmost columns.
  struct TInk {
    int Count = 0, Left = 1 << 30, Right = -1;
  };
  TInk InkOf(const TRect& R) {
    TInk Ink;
    const std::uint32_t Background = H.Pixel(ScreenOf({R.Left + 2, R.Top + 2})) & 0xFFFFFF;
    for (int Y = R.Top + 1; Y < R.Bottom - 1; ++Y)
      for (int X = R.Left + 1; X < R.Right - 1; ++X) {
        const std::uint32_t C = H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF;
        if (C != Background) {
          ++Ink.Count;
          Ink.Left = std::min(Ink.Left, X);
          Ink.Right = std::max(Ink.Right, X);
        }
      }
    return Ink;
  }
};

TEST_F(CellEditorsTest, BooleanCellsShowCheckBoxes) {
  ASSERT_NE(dynamic_cast<TcxCheckBoxProperties*>(View->Columns(cPaid)->GetProperties()), nullptr);
  TcxCustomGridRowViewInfo* Checked = RowOf(2);    // Id 3: paid (the focused first row is left aside)
  TcxCustomGridRowViewInfo* Unchecked = RowOf(1);  // Id 2: not paid
  ASSERT_NE(Checked, nullptr);
  ASSERT_NE(Unchecked, nullptr);
  SavePng("check-box-cells");
  const TRect On = Checked->FindCell(View->Columns(cPaid))->Bounds, Off = Unchecked->FindCell(View->Columns(cPaid))->Bounds;
  const TInk A = InkOf(On), B = InkOf(Off);
  // Both show a box centred in the cell; only the checked one has a mark inside it.
  ASSERT_GT(B.Count, 0);
  EXPECT_GT(A.Count, B.Count + 4);
  for (const auto& [Ink, R] : {std::pair{A, On}, std::pair{B, Off}}) {
    const int Mid = (R.Left + R.Right) / 2;
    EXPECT_LE(std::abs((Ink.Left + Ink.Right) / 2 - Mid), 2);
    EXPECT_GT(Ink.Left, R.Left + R.Width() / 4);  // no left-aligned text
  }
}

TEST_F(CellEditorsTest, CurrencyCellsUseTheEditorsDisplayFormat) {
  // Without properties of its own the column shows the field's text.
  const String Plain = View->ViewInfo()->RecordsViewInfo()->Items(0)->FindCell(View->Columns(cFee))->Text;
  View->Columns(cFee)->SetPropertiesClassName("TcxCurrencyEditProperties");
  auto* P = dynamic_cast<TcxCurrencyEditProperties*>(View->Columns(cFee)->GetProperties());
  ASSERT_NE(P, nullptr);
  P->SetDisplayFormat("0.00 CNY");
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(0)->FindCell(View->Columns(cFee))->Text, "1200.00 CNY");
  EXPECT_EQ(RowOf(2)->FindCell(View->Columns(cFee))->Text, "3600.00 CNY");
  EXPECT_NE(Plain, "1200.00 CNY");
  // Other columns keep their field texts.
  EXPECT_EQ(RowOf(0)->FindCell(View->Columns(cId))->Text, "1");
}

}  // namespace
