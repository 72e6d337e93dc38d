// Every painter draws every element (buttons in every state, check boxes, radio buttons,
// headers, footers, scroll bars, expand buttons, filter buttons, indicators, tabs) onto one
// sheet per look, compared with the reference images in the fixtures so that an unintended
// change of a look shows. To accept an intended change, run with TRAVEL_UPDATE_REFERENCE=1
// and look at the new sheets in tests/fixtures/suite/foundation/.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/Themes.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/dxThemeManager.h"
#include "tests/suite/foundation/ReferenceSheet.h"

namespace {

const TcxButtonState States[] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};

void DrawSheet(TcxCustomLookAndFeelPainterClass P, TcxCanvas& C) {
  C.Brush()->SetColor(clBtnFace);
  C.FillRect(Rect(0, 0, 480, 400));
  C.Font()->SetName("Tahoma");
  C.Font()->SetSize(8);

  // Buttons in every state, with and without a caption.
  const char* Captions[] = {"默认", "Normal", "Hot", "按下", "Disabled"};
  for (int I = 0; I < 5; ++I) {
    P->DrawButton(&C, Bounds(8 + I * 76, 8, 70, 23), Captions[I], States[I]);
    P->DrawArrowButton(&C, Bounds(8 + I * 76, 36, 17, 17), States[I], adrDown);
    P->DrawButtonArrow(&C, Bounds(28 + I * 76, 36, 17, 17), States[I], adrRight);
    P->DrawCloseButton(&C, Bounds(48 + I * 76, 36, 16, 15), States[I]);
  }
  // Check boxes and radio buttons: unchecked and checked in each state.
  for (int I = 0; I < 5; ++I)
    for (int Ch = 0; Ch < 2; ++Ch) {
      P->DrawCheckButton(&C, Bounds(8 + I * 44 + Ch * 18, 60, 13, 13), States[I], Ch == 1);
      P->DrawRadioButton(&C, 8 + I * 44 + Ch * 18, 78, States[I], Ch == 1, false, clBtnFace);
    }
  P->DrawRadioButton(&C, 232, 78, cxbsNormal, true, true, clWindow);
  // Headers: a row of three neighbours, hot and pressed, with sort arrows.
  const TcxButtonState HeaderStates[] = {cxbsNormal, cxbsHot, cxbsPressed};
  for (int I = 0; I < 3; ++I) {
    TRect R = Bounds(8 + I * 80, 100, 80, 20);
    TcxHeaderNeighbors N;
    if (I > 0) N.Include(hnLeft);
    if (I < 2) N.Include(hnRight);
    TRect Text = R;
    InflateRect(Text, -3, -1);
    Text.Right -= 14;
    P->DrawHeader(&C, R, Text, N, P->HeaderEdgeSet(N), HeaderStates[I], taLeftJustify, vaCenter, false, true,
                  I == 0 ? "线路名称" : I == 1 ? "Hot header" : "Pressed", nullptr, clBtnText, clBtnFace);
    TSize A = P->SortArrowSize();
    P->DrawSortArrow(&C, Bounds(R.Right - 14, R.Top + (20 - A.cy) / 2, 10, A.cy), I != 1);
  }
  P->DrawIndicatorHeader(&C, Bounds(256, 100, 14, 20), iiNone, clBtnFace);
  for (int I = 1; I <= 5; ++I)
    P->DrawIndicatorItem(&C, Bounds(256 + I * 16, 100, 14, 20), TcxIndicatorImage(I), clBtnFace);
  // Footer panel with two cells and a separator.
  TRect Footer = Bounds(8, 128, 240, 26);
  C.Brush()->SetColor(P->DefaultFooterColor());
  C.FillRect(Footer);
  P->DrawFooterPanelBorder(&C, Footer);
  const int O = P->FooterCellOffset();
  P->DrawFooterCell(&C, Rect(Footer.Left + O + 2, Footer.Top + O + 1, 120, Footer.Bottom - O - 1), taRightJustify,
                    vaCenter, false, "合计 1,234", nullptr, clBtnText, clBtnFace);
  P->DrawFooterCell(&C, Rect(126, Footer.Top + O + 1, Footer.Right - O - 2, Footer.Bottom - O - 1), taLeftJustify,
                    vaCenter, false, "Count 12", nullptr, clBtnText, clBtnFace);
  P->DrawFooterSeparator(&C, Bounds(8, 158, 240, 2));
  // Expand buttons, small expand boxes, chevrons, plus and pin buttons.
  P->DrawExpandBox(&C, Bounds(256, 130, 12, 12), false);
  P->DrawExpandBox(&C, Bounds(272, 130, 12, 12), true);
  C.Canvas()->Handle()->SelectClipRgn(nullptr);  // expand boxes exclude themselves
  P->DrawSmallExpandBox(&C, Bounds(290, 131, 9, 9), false, clBtnShadow, clWindow);
  P->DrawSmallExpandBox(&C, Bounds(304, 131, 9, 9), true, clBtnShadow, clWindow);
  P->DrawChevronButton(&C, Bounds(320, 126, 17, 17), true, cxbsNormal);
  P->DrawChevronButton(&C, Bounds(340, 126, 17, 17), false, cxbsHot);
  P->DrawPlusButton(&C, Bounds(360, 128, 16, 14), cxbsNormal);
  P->DrawPlusButton(&C, Bounds(380, 128, 16, 14), cxbsDisabled);
  P->DrawPinButton(&C, Bounds(400, 126, 18, 18), cxbsNormal, 0, clBtnFace);
  P->DrawPinButton(&C, Bounds(420, 126, 18, 18), cxbsPressed, 1, clBtnFace);
  // Filter drop-down buttons: inactive and active in each state.
  for (int I = 1; I < 5; ++I) {
    P->DrawFilterDropDownButton(&C, Bounds(256 + (I - 1) * 20, 150, 15, 16), States[I], false);
    P->DrawFilterDropDownButton(&C, Bounds(340 + (I - 1) * 20, 150, 15, 16), States[I], true);
  }
  // Scroll bars: a vertical and a horizontal bar in normal, hot and pressed parts, and a disabled one.
  for (int K = 0; K < 3; ++K) {
    TcxButtonState S = HeaderStates[K];
    int X = 8 + K * 24;
    P->DrawScrollBarPart(&C, false, Bounds(X, 168, 17, 17), sbaLineUp, S);
    P->DrawScrollBarPart(&C, false, Bounds(X, 185, 17, 20), sbaPageUp, S);
    P->DrawScrollBarPart(&C, false, Bounds(X, 205, 17, 30), sbaThumb, S);
    P->DrawScrollBarPart(&C, false, Bounds(X, 235, 17, 30), sbaPageDown, cxbsNormal);
    P->DrawScrollBarPart(&C, false, Bounds(X, 265, 17, 17), sbaLineDown, S);
    int Y = 168 + K * 22;
    P->DrawScrollBarPart(&C, true, Bounds(90, Y, 17, 17), sbaLineUp, S);
    P->DrawScrollBarPart(&C, true, Bounds(107, Y, 30, 17), sbaPageUp, cxbsNormal);
    P->DrawScrollBarPart(&C, true, Bounds(137, Y, 40, 17), sbaThumb, S);
    P->DrawScrollBarPart(&C, true, Bounds(177, Y, 30, 17), sbaPageDown, S);
    P->DrawScrollBarPart(&C, true, Bounds(207, Y, 17, 17), sbaLineDown, S);
  }
  P->DrawScrollBarPart(&C, true, Bounds(90, 234, 17, 17), sbaLineUp, cxbsDisabled);
  P->DrawScrollBarPart(&C, true, Bounds(107, 234, 100, 17), sbaPageUp, cxbsDisabled);
  P->DrawScrollBarPart(&C, true, Bounds(137, 234, 40, 17), sbaThumb, cxbsDisabled);
  P->DrawScrollBarPart(&C, true, Bounds(207, 234, 17, 17), sbaLineDown, cxbsDisabled);
  // Tabs: three horizontal tabs on a tab area, the middle one selected.
  TRect Area = Bounds(240, 200, 230, 60);
  P->DrawTabsArea(&C, Rect(Area.Left, Area.Top + 20, Area.Right, Area.Bottom), TcxBorders{bLeft, bTop, bRight, bBottom},
                  false);
  const char* Tabs[] = {"客户", "线路", "团队"};
  for (int I = 0; I < 3; ++I) {
    const bool Selected = I == 1;
    TRect T = Bounds(Area.Left + 4 + I * 60, Area.Top + (Selected ? 0 : 2), 60, Selected ? 21 : 18);
    TcxBorders N;
    if (I > 0) N.Include(bLeft);
    if (I < 2) N.Include(bRight);
    if (P->DrawsWholeTabs(false)) {
      P->DrawTab(&C, T, N, Tabs[I], Selected ? cxbsPressed : I == 2 ? cxbsHot : cxbsNormal, false, C.Font(),
                 clBtnText, clBtnFace);
      continue;
    }
    C.Brush()->SetColor(clBtnFace);
    C.FillRect(T);
    const int W = P->TabFrameWidth(false);
    TcxBorders B{bTop};
    P->DrawTabFrame(&C, Rect(T.Left, T.Top, T.Left + W, T.Bottom), 0, B, false);
    P->DrawTabFrame(&C, Rect(T.Left, T.Top, T.Right, T.Top + W), 1, B, false);
    P->DrawTabFrame(&C, Rect(T.Right - W, T.Top, T.Right, T.Bottom), 2, B, false);
    C.Brush()->SetStyle(bsClear);
    C.Font()->SetColor(clBtnText);
    C.DrawText(Tabs[I], T, cxtfHCenter | cxtfVCenter | cxtfSingleLine);
    C.Brush()->SetStyle(bsSolid);
  }
  // Grouped buttons of an editor, the control border and a header with side arrows.
  for (int I = 0; I < 3; ++I) P->DrawGroupedButton(&C, Bounds(256 + I * 18, 270, 18, 20), States[I + 1], 3, I, clBtnShadow);
  P->DrawControlBorder(&C, Bounds(320, 270, 60, 20));
  TcxViewParams V;
  V.Color = clBtnFace;
  V.TextColor = clBtnText;
  V.Font = C.Font();
  P->DrawHeaderWithArrows(&C, Bounds(8, 300, 160, 22), "二月 2026", {}, V, asBoth, 8);
  // The shared glyphs: arrows and the filter arrow.
  const TcxArrowDirection Dirs[] = {adrUp, adrDown, adrLeft, adrRight};
  for (int I = 0; I < 4; ++I) P->DrawArrow(&C, Bounds(180 + I * 20, 300, 16, 16), Dirs[I], clBtnText);
  P->DrawFilterArrow(&C, Bounds(264, 300, 15, 16), clBlue);
}

struct TLookCase {
  const char* Name;
  TcxCustomLookAndFeelPainterClass Painter;
  bool Themed;
};

class PainterSheet : public ::testing::TestWithParam<TLookCase> {};

TEST_P(PainterSheet, MatchesTheReferenceSheet) {
  const TLookCase& L = GetParam();
  SetThemeActive(L.Themed);
  TBitmap Sheet(480, 330);
  TcxCanvas C(Sheet.Canvas());
  DrawSheet(L.Painter, C);
  SetThemeActive(false);
  // Text may rasterise a little differently between font library versions; shapes must not.
  ExpectMatchesReferenceSheet(Sheet, String("painter-") + L.Name, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, PainterSheet,
    ::testing::Values(TLookCase{"flat", TcxFlatLookAndFeelPainter::Class(), false},
                      TLookCase{"standard", TcxStandardLookAndFeelPainter::Class(), false},
                      TLookCase{"ultraflat", TcxUltraFlatLookAndFeelPainter::Class(), false},
                      TLookCase{"native", TcxWinXPLookAndFeelPainter::Class(), true},
                      TLookCase{"native-off", TcxWinXPLookAndFeelPainter::Class(), false}),
    [](const auto& Info) {
      String N = Info.param.Name;
      for (char& Ch : N)
        if (Ch == '-') Ch = '_';
      return N;
    });

}  // namespace
