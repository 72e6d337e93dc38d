// A hotel entered with a long telephone number: its list shows the number whole in its
// cell, while the Chinese address keeps the column's own width and wraps.
#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/app/GridColumns.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

using ColumnWidthRoad = ListRoadTest;

// The first row's cell under the caption: the text it draws, its width in the cell's font
// and the room the cell gives it.
struct TCellText {
  String Text;
  int TextWidth = 0;
  int Room = 0;
};

TCellText FirstRowCell(TzrGridcx* Grid, const String& Caption) {
  TcxCustomGridRowViewInfo* row = Grid->View()->ViewInfo()->RecordsViewInfo()->Items(0);
  for (int i = 0; i < row->CellCount(); ++i) {
    TcxGridDataCellViewInfo* cell = row->Cells(i);
    if (cell->Item()->Caption() != Caption) continue;
    auto* info = dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
    if (!info || !info->Font) break;
    return {info->Text, CalcTextRect(info->Font, info->Text, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width(),
            info->TextRect.Width()};
  }
  ADD_FAILURE() << "no cell under \"" << Caption << "\"";
  return {};
}

TEST_F(ColumnWidthRoad, AHotelsLongTelephoneNumberReadsWholeInTheList) {
  RunProgram([&] {
    ClickDesktop("imgBtnHY1", "imgBtnHYJiuDian1");
    TCustomForm* hotels = ActiveChild();
    ASSERT_NE(hotels, nullptr);
    Click(FindControl(hotels, "新建"));
    TypeInto(FieldOf(hotels, "酒店名称"), "北海宾馆");
    TypeInto(FieldOf(hotels, "城市"), "黄山");
    TypeInto(FieldOf(hotels, "联系电话"), "0559-5558888/13905591234");
    TypeInto(FieldOf(hotels, "地址"), "黄山风景区北海景区内北海宾馆大楼");
    Click(FindControl(hotels, "保存"));
    ASSERT_EQ(ColumnTexts(hotels, "联系电话"), std::vector<String>{"0559-5558888/13905591234"});
    Screenshot("ColumnWidthRoad-hotels");

    TzrGridcx* grid = GridOf(hotels);
    TCellText phone = FirstRowCell(grid, "联系电话");
    EXPECT_EQ(phone.Text, "0559-5558888/13905591234");
    EXPECT_GT(phone.TextWidth, 0);
    EXPECT_LE(phone.TextWidth, phone.Room);  // whole, without "…"
    TCellText address = FirstRowCell(grid, "地址");
    EXPECT_EQ(address.Text, "黄山风景区北海景区内北海宾馆大楼");
    EXPECT_GT(address.TextWidth, address.Room);  // it wraps in its cell instead
    EXPECT_EQ(ColumnOfField(grid->View(), "DiZhi")->Width(), 75);
  });
}

}  // namespace
