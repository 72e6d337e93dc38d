// The default widths of a list's columns: numbers that cannot wrap (phone, ID numbers) read
// whole in their cells, Chinese text keeps the field's width and wraps, a very long word
// stays within four times that width, and widths a stored layout or the user gave stand.
#include <cstdlib>

#include "app/lists/BusinessLists.h"
#include "app/lists/zrDBGrids.h"
#include "app/shell/ListWindows.h"
#include "platform/db/DataSet.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/GridColumns.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

const String Phone = "13912345678";
const String IdNumber = "330102199001011234";
const String LongWord = "http://www.example.com/a-very-long-address-that-no-column-should-grow-to-fit/index.html";

class ColumnWidthTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
  }
  void TearDown() override {
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  static void AddCustomer(int Id, const String& Mobile, const String& IdNo) {
    AppDatabase->ExecSQL("insert into gerenkehu (Id, XinMing, DiZhi, ZhenJian, ShouJi, DanWei) values "
                         "(:Id, '张三', '浙江省杭州市西湖区文三路一百号某某小区三幢二单元', :Z, :S, :D)",
                         {DBParam("Id", Id), DBParam("Z", IdNo), DBParam("S", Mobile), DBParam("D", LongWord)});
  }
  TListFrm* Open() {
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow("TGerenKeHuListFrm", "个人客户", false));
    H.RunUntilIdle();
    if (const char* dir = std::getenv("LISTS_PNG_DIR")) H.SaveScreen(String(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return f;
  }
  static int Width(TListFrm* F, const char* Field) {
    TcxGridDBColumn* column = ColumnOfField(F->Grid()->View(), Field);
    return column ? column->Width() : -1;
  }
  // The text the first row's cell of the field draws and the room it has, in the cell's font.
  struct TCellText {
    String Text;
    int TextWidth = 0;
    int Room = 0;
  };
  static TCellText FirstRowCell(TListFrm* F, const char* Field) {
    TcxGridDBTableView* view = F->Grid()->View();
    TcxCustomGridRowViewInfo* row = view->ViewInfo()->RecordsViewInfo()->Items(0);
    for (int i = 0; i < row->CellCount(); ++i) {
      TcxGridDataCellViewInfo* cell = row->Cells(i);
      if (cell->Item() != ColumnOfField(view, Field)) continue;
      auto* info = dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
      if (!info || !info->Font) return {};
      return {info->Text, CalcTextRect(info->Font, info->Text, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width(),
              info->TextRect.Width()};
    }
    return {};
  }
};

TEST_F(ColumnWidthTest, NumbersReadWholeChineseWrapsLongWordsStopAtFourTimes) {
  AddCustomer(1, Phone, IdNumber);
  TListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->Grid()->RowCount(), 1);
  for (const auto& [field, value] : {std::pair{"ShouJi", Phone}, std::pair{"ZhenJian", IdNumber}}) {
    SCOPED_TRACE(field);
    TCellText cell = FirstRowCell(f, field);
    EXPECT_EQ(cell.Text, value);
    EXPECT_GT(cell.TextWidth, 0);
    EXPECT_LE(cell.TextWidth, cell.Room);  // drawn whole, no "…"
    EXPECT_GT(Width(f, field), 75);
  }
  EXPECT_EQ(Width(f, "DiZhi"), 75);    // Chinese wraps in its cell
  EXPECT_EQ(Width(f, "XinMing"), 75);  // short enough already
  EXPECT_EQ(Width(f, "DanWei"), 300);  // the word would need more: it ends in "…"
  TCellText cut = FirstRowCell(f, "DanWei");
  EXPECT_GT(cut.TextWidth, cut.Room);
}

TEST_F(ColumnWidthTest, LoadedRowsWidenOnlyTheDefaultsTheUserLeft) {
  AddCustomer(1, "110", "12");
  TListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Width(f, "ShouJi"), 75);
  EXPECT_EQ(Width(f, "ZhenJian"), 75);
  // The user narrows the ID column; then a search brings longer numbers.
  ColumnOfField(f->Grid()->View(), "ZhenJian")->SetWidth(60);
  AddCustomer(2, Phone, IdNumber);
  f->Button1->Click();
  H.RunUntilIdle();
  ASSERT_EQ(f->Grid()->RowCount(), 2);
  const int widened = Width(f, "ShouJi");
  EXPECT_GT(widened, 75);
  EXPECT_EQ(Width(f, "ZhenJian"), 60);
  // Fewer rows again: the column the user may be reading does not shrink.
  AppDatabase->ExecSQL("delete from gerenkehu where Id=2", {});
  f->Button1->Click();
  H.RunUntilIdle();
  ASSERT_EQ(f->Grid()->RowCount(), 1);
  EXPECT_EQ(Width(f, "ShouJi"), widened);
}

TEST_F(ColumnWidthTest, AStoredLayoutKeepsItsWidths) {
  AddCustomer(1, Phone, IdNumber);
  AppDatabase->ExecSQL("insert into syscols (F02, F06) values (5, :S)",
                       {DBParam("S", "XinMing=True80\r\nShouJi=True75\r\nZhenJian=True70\r\n")});
  TListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  // Stored at the field's own width is still stored: it is not widened either.
  EXPECT_EQ(Width(f, "ShouJi"), 75);
  EXPECT_EQ(Width(f, "ZhenJian"), 70);
  f->Button1->Click();  // loading the rows again changes nothing
  H.RunUntilIdle();
  EXPECT_EQ(Width(f, "ShouJi"), 75);
  EXPECT_EQ(Width(f, "ZhenJian"), 70);
}

}  // namespace
