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
  // The text runs painted, with where each starts and ends.
  std::vector<TRecordedOp> PaintedRuns(const String& AText) {
    PaintedRows(AText);
    std::vector<TRecordedOp> Runs;
    for (auto& Op : DC.Operations())
      if (Op.Kind == TRecordedOp::okText) Runs.push_back(Op);
    return Runs;
  }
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

// A line wider than a cell that does not wrap shows its start, whatever the alignment; a
// line that fits keeps its alignment.
TEST(MemoCellLongWords, AnUnwrappedLongLineShowsItsStartWhateverTheAlignment) {
  struct Case {
    const char* Name;
    TAlignment Alignment;
    bool HorizontalBar;
  } Cases[] = {{"right, word wrap off", taRightJustify, false},
               {"centred, word wrap off", taCenter, false},
               {"right, horizontal scroll bar", taRightJustify, true},
               {"left, word wrap off", taLeftJustify, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoCell Cell;
    Cell.Memo()->Alignment()->SetHorz(C.Alignment);
    if (C.HorizontalBar) Cell.Memo()->SetScrollBars(ssHorizontal);
    else Cell.Memo()->SetWordWrap(false);
    auto Runs = Cell.PaintedRuns("www.xiuhe-travel.cn/tours");
    ASSERT_EQ(Runs.size(), 1u);
    const TRect Text = static_cast<TcxCustomTextEditViewInfo*>(Cell.V.get())->TextRect;
    EXPECT_EQ(Runs[0].Bounds.Left, Text.Left);
    if (C.Alignment == taRightJustify) {
      MemoCell Short;
      Short.Memo()->Alignment()->SetHorz(C.Alignment);
      Short.Memo()->SetWordWrap(false);
      auto ShortRuns = Short.PaintedRuns("tours");
      ASSERT_EQ(ShortRuns.size(), 1u);
      EXPECT_EQ(ShortRuns[0].Bounds.Right, static_cast<TcxCustomTextEditViewInfo*>(Short.V.get())->TextRect.Right);
    }
  }
}

}  // namespace
