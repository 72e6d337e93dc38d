// Text cells of a grid whose rows may take several lines: the text wraps, and a text taller
// than its cell starts at the cell's top whatever its vertical alignment.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxTextEdit.h"

namespace {

// A text cell 120 pixels wide, 8-pixel characters 16 pixels high.
struct TextCell {
  TRecordingDC DC{200, 400};
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  std::unique_ptr<TcxCustomEditProperties> P =
      TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  std::unique_ptr<TcxContainerStyle> Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  std::unique_ptr<TcxCustomEditViewInfo> V{CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass())};
  std::unique_ptr<TcxCustomEditViewData> VD;

  TextCell() { DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13)); }
  TcxCustomTextEditViewInfo* Info() { return static_cast<TcxCustomTextEditViewInfo*>(V.get()); }
  std::vector<TRecordedOp> PaintedRows(const String& AText, int AHeight) {
    VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    VD->HostPaintOptions = 2;
    VD->Calculate(&C, Rect(0, 0, 120, AHeight), {-1, -1}, 0, {}, V.get(), false);
    VD->CalculateValueDependentInfo(&C, Variant(AText), V.get());
    V->Paint(&C);
    std::vector<TRecordedOp> Rows;
    for (auto& Op : DC.Operations())
      if (Op.Kind == TRecordedOp::okText) Rows.push_back(Op);
    return Rows;
  }
};

TEST(TextCellRows, ATextTallerThanItsCellStartsAtTheTop) {
  struct Case {
    const char* Name;
    TcxEditVertAlignment Alignment;
  } Cases[] = {{"centred", taVCenter}, {"bottom", taBottomJustify}, {"top", taTopJustify}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TextCell Cell;
    static_cast<TcxCustomTextEditProperties*>(Cell.P.get())->Alignment()->SetVert(K.Alignment);
    const auto Rows = Cell.PaintedRows("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", 40);
    ASSERT_FALSE(Rows.empty());
    EXPECT_EQ(Rows.front().Text.substr(0, 4), "aaaa");
    EXPECT_GE(Rows.front().Bounds.Top, Cell.Info()->TextRect.Top);
    EXPECT_LT(Rows.front().Bounds.Top, Cell.Info()->TextRect.Top + 16);
    // Whole rows only: none runs past the text area.
    for (const TRecordedOp& Row : Rows) EXPECT_LE(Row.Bounds.Top + 16, Cell.Info()->TextRect.Bottom) << Row.Text;
  }
}

TEST(TextCellRows, RowsThatFitKeepTheirVerticalAlignment) {
  TextCell Cell;
  static_cast<TcxCustomTextEditProperties*>(Cell.P.get())->Alignment()->SetVert(taVCenter);
  const auto Rows = Cell.PaintedRows("aaaa bbbb cccc dddd", 100);
  ASSERT_EQ(Rows.size(), 2u);
  const TRect T = Cell.Info()->TextRect;
  EXPECT_EQ(Rows[0].Bounds.Top, T.Top + (T.Bottom - T.Top - 32) / 2);
  TextCell One;
  static_cast<TcxCustomTextEditProperties*>(One.P.get())->Alignment()->SetVert(taBottomJustify);
  const auto Single = One.PaintedRows("aaaa", 100);
  ASSERT_EQ(Single.size(), 1u);
  EXPECT_EQ(Single[0].Bounds.Top, One.Info()->TextRect.Bottom - 16);
}

}  // namespace

#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxTextLayout.h"

namespace {
// A combo box whose text cannot be typed draws its text one pixel further right: measured
// for automatic sizing it is one pixel wider than the same text in an editable one, and a
// given width leaves one pixel less for the text.
TEST(TextContentSize, AFixedListTextIsOnePixelWider) {
  TRecordingDC DC{200, 400};
  DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  auto Size = [&](TcxEditDropDownListStyle AListStyle, int AWidth, const String& AText) {
    auto P = TcxCustomEditProperties::Create(TcxComboBoxProperties::StaticClass(), nullptr);
    static_cast<TcxComboBoxProperties*>(P.get())->SetDropDownListStyle(AListStyle);
    auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), false);
    VD->HostPaintOptions = 2;
    TSize S{0, 0};
    VD->GetEditContentSize(&C, Variant(AText), TcxEditSizeProperties{0, AWidth}, S);
    return S;
  };
  EXPECT_EQ(Size(lsFixedList, -1, "Beijing").cx, Size(lsEditList, -1, "Beijing").cx + 1);
  EXPECT_EQ(Size(lsEditList, -1, "Beijing").cx, 7 * 8 + 3);
  // Eight characters fill 64 pixels: in a fixed list they take one pixel more, so a second row.
  EXPECT_EQ(Size(lsEditList, 64, "abcd efg").cy, Size(lsEditList, 64, "abcd").cy);
  EXPECT_GT(Size(lsFixedList, 64, "abcd efg").cy, Size(lsEditList, 64, "abcd efg").cy);
  EXPECT_EQ(Size(lsFixedList, 64, "abcd efg").cx, Size(lsEditList, 64, "abcd efg").cx);
}

// A text measured for a given width counts the rows the layout that draws it makes: in the
// program's Far-East locale a word wider than the width breaks into rows, and a centred
// text is measured from the top like any other.
TEST(TextContentSize, AGivenWidthCountsTheRowsTheLayoutMakes) {
  struct Restore {
    ~Restore() { cxSetFarEastLocale(true); }
  } RestoreLocale;
  TRecordingDC DC{200, 400};
  DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  struct Case {
    const char* Name;
    bool FarEast;
    TcxEditVertAlignment Vert;
    const char* Text;
    int Rows;
  } Cases[] = {
      {"long word, Far-East", true, taTopJustify, "www.xiuhe-travel.cn/tours", 2},
      {"long word, elsewhere", false, taTopJustify, "www.xiuhe-travel.cn/tours", 1},
      {"words, centred", true, taVCenter, "aaaa bbbb cccc dddd eeee", 2},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    cxSetFarEastLocale(K.FarEast);
    auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
    static_cast<TcxCustomTextEditProperties*>(P.get())->Alignment()->SetVert(K.Vert);
    auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    VD->HostPaintOptions = 2;
    TSize S{0, 0};
    VD->GetEditContentSize(&C, Variant(K.Text), TcxEditSizeProperties{0, 122}, S);
    EXPECT_EQ(S.cy, K.Rows * 16 + GetTextContentMargins(VD.get()).Top);
  }
}

// A host measuring a height (a grid row sizing to its cells) gets no height for an empty
// text, not even the text margin; without that request, or for automatic width, an empty
// text keeps its one line.
TEST(TextContentSize, AnEmptyTextHasNoHeightOnlyForAHostMeasuringHeights) {
  TRecordingDC DC{200, 400};
  DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
  const int OneLine = 16 + GetTextContentMargins(VD.get()).Top;
  struct Case {
    const char* Name;
    int Options;
    int Width;
    const char* Text;
    int Height;
  } Cases[] = {
      {"measuring, empty", 1 | 2, 122, "", 0},
      {"measuring, no width left", 1 | 2, 0, "", 0},
      {"measuring, a word", 1 | 2, 122, "abc", OneLine},
      {"not measuring, empty", 2, 122, "", OneLine},
      {"measuring, automatic width", 1 | 2, -1, "", OneLine},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    VD->HostPaintOptions = K.Options;
    TSize S{0, 0};
    VD->GetEditContentSize(&C, Variant(K.Text), TcxEditSizeProperties{0, K.Width}, S);
    EXPECT_EQ(S.cy, K.Height);
  }
}

// Measured for automatic width, a text of several lines is as wide as the widest line it
// shows: with a line limit only the lines within it count.
TEST(TextContentSize, AutomaticWidthCountsOnlyTheLinesShown) {
  TRecordingDC DC{200, 400};
  DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  auto P = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
  auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), false);
  struct Case {
    int MaxLineCount;
    int Characters;
  } Cases[] = {{1, 2}, {2, 8}, {0, 8}, {3, 8}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.MaxLineCount);
    TSize S{0, 0};
    VD->GetEditContentSize(&C, Variant("ab\r\nabcdefgh\r\nabc"), TcxEditSizeProperties{K.MaxLineCount, -1}, S);
    EXPECT_EQ(S.cx, K.Characters * 8 + 3);
  }
}
}  // namespace
