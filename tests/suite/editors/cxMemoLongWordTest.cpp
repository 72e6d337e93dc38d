#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxMemo.h"

namespace {

// A memo cell 120 pixels wide, 8-pixel characters: 14 characters fit in its text area.
struct MemoCell {
  TRecordingDC DC{200, 400};
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  std::unique_ptr<TcxCustomEditProperties> P = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
  std::unique_ptr<TcxContainerStyle> Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  std::unique_ptr<TcxCustomEditViewInfo> V{CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass())};
  std::unique_ptr<TcxCustomEditViewData> VD;

  MemoCell() { DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13)); }
  TcxMemoProperties* Memo() { return static_cast<TcxMemoProperties*>(P.get()); }
  std::vector<String> PaintedRows(const String& AText) {
    VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    VD->Calculate(&C, Rect(0, 0, 120, 300), {-1, -1}, 0, {}, V.get(), false);
    VD->CalculateValueDependentInfo(&C, Variant(AText), V.get());
    V->Paint(&C);
    std::vector<String> Rows;
    for (auto& Op : DC.Operations())
      if (Op.Kind == TRecordedOp::okText) Rows.push_back(Op.Text);
    return Rows;
  }
  int RowsMeasured(const String& AText) {
    VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    TSize Size{0, 0};
    VD->GetEditContentSize(&C, Variant(AText), TcxEditSizeProperties{0, 120}, Size);
    return Size.cy / 16;
  }
};

// A web address or a long number wider than the cell was clipped at the cell's edge; a
// wrapping memo breaks it into rows so that all of it is shown, and sizes the cell for them.
TEST(MemoCellLongWords, AWordWiderThanTheCellIsBrokenIntoRows) {
  struct Case {
    const char* Text;
    std::vector<String> Rows;
  } Cases[] = {
      {"www.xiuhe-travel.cn/tours", {"www.xiuhe-trav", "el.cn/tours"}},
      {"6222020200112233445566", {"62220202001122", "33445566"}},
      {"see www.xiuhe-travel.cn", {"see ", "www.xiuhe-trav", "el.cn"}},
      {"short words stay whole", {"short words ", "stay whole"}},
  };
  for (const Case& T : Cases) {
    MemoCell Cell;
    EXPECT_EQ(Cell.PaintedRows(T.Text), T.Rows) << T.Text;
    EXPECT_GE(Cell.RowsMeasured(T.Text), int(T.Rows.size())) << T.Text;
  }
}

TEST(MemoCellLongWords, WithoutWrappingTheLineStaysWhole) {
  MemoCell Cell;
  Cell.Memo()->SetScrollBars(ssHorizontal);
  EXPECT_EQ(Cell.PaintedRows("www.xiuhe-travel.cn/tours"), std::vector<String>{"www.xiuhe-travel.cn/tours"});
}

}  // namespace
