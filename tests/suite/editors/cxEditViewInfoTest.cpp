#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "suite/foundation/dxThemeManager.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxTextLayout.h"
#include "suite/foundation/cxLookAndFeels.h"

namespace {

// Properties, a style and a view data/view info pair made the way a grid paints a cell.
struct TCell {
  std::unique_ptr<TcxCustomEditProperties> Properties =
      TcxCustomEditProperties::Create(TcxCustomEditProperties::StaticClass(), nullptr);
  std::unique_ptr<TcxContainerStyle> Style =
      TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  std::unique_ptr<TcxCustomEditViewInfo> ViewInfo{
      CreateAs<TcxCustomEditViewInfo>(TcxCustomEditViewInfo::StaticClass())};

  TcxEditStyle* EditStyle() { return static_cast<TcxEditStyle*>(Style.get()); }
  TcxEditButton* AddButton(TcxEditButtonKind Kind, bool Left = false, int Width = 0) {
    TcxEditButton* B = Properties->Buttons()->Add();
    B->SetKind(Kind);
    B->SetLeftAlignment(Left);
    B->SetWidth(Width);
    return B;
  }
  void Calculate(bool AInplace, TRect R, TPoint P = {-1, -1}, int Button = 0, TShiftState Shift = {},
                 bool Enabled = true, bool Focused = false) {
    auto VD = Properties->CreateViewData(EditStyle(), AInplace);
    VD->Enabled = Enabled;
    VD->Focused = Focused;
    VD->Calculate(cxEditMeasureCanvas(), R, P, Button, Shift, ViewInfo.get(), Button != 0);
  }
};

TEST(EditButtons, DefaultIsExclusiveAndGlyphIsMadeOnFirstRead) {
  TcxEditButtons Buttons(nullptr);
  TcxEditButton* A = Buttons.Add();
  TcxEditButton* B = Buttons.Add();
  EXPECT_FALSE(A->Default());  // not designing: no default by itself
  A->SetDefault(true);
  B->SetDefault(true);
  EXPECT_FALSE(A->Default());
  EXPECT_TRUE(B->Default());
  EXPECT_FALSE(A->HasGlyph());
  EXPECT_TRUE(A->Glyph()->Empty());
  EXPECT_TRUE(A->HasGlyph());
  A->SetGlyph(nullptr);
  EXPECT_FALSE(A->HasGlyph());
  int Changes = 0;
  Buttons.OnChange = [&](TObject*) { ++Changes; };
  B->SetVisible(false);
  B->SetVisible(false);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Buttons.VisibleCount(), 1);
}

// Giving a button a picture and taking it away report a change each time, whether or not
// the button had a picture before.
TEST(EditButtons, EverySetGlyphReportsAChange) {
  TcxEditButtons Buttons(nullptr);
  TcxEditButton* A = Buttons.Add();
  int Changes = 0;
  Buttons.OnChange = [&](TObject*) { ++Changes; };
  TBitmap Picture(8, 8);
  struct {
    TBitmap* Glyph;
    bool HasGlyphAfter;
  } Steps[] = {{nullptr, false}, {&Picture, true}, {&Picture, true}, {nullptr, false}, {nullptr, false}};
  int Step = 0;
  for (const auto& S : Steps) {
    SCOPED_TRACE(Step++);
    const int Before = Changes;
    A->SetGlyph(S.Glyph);
    EXPECT_GT(Changes, Before);
    EXPECT_EQ(A->HasGlyph(), S.HasGlyphAfter);
  }
}

TEST(EditStyle, ButtonValuesComeFromTheControllerAndReportOnlyRealChanges) {
  auto Controller = std::make_unique<TcxEditStyleController>();
  Controller->AfterConstruction();
  TCell C;
  EXPECT_EQ(C.EditStyle()->ButtonStyle(), btsDefault);
  C.EditStyle()->SetStyleController(Controller.get());
  Controller->EditStyle()->SetButtonStyle(bts3D);
  EXPECT_EQ(C.EditStyle()->ButtonStyle(), bts3D);
  EXPECT_TRUE(C.EditStyle()->IsValueAssigned(svButtonStyle));
  EXPECT_FALSE(C.EditStyle()->AssignedValues().Contains(svButtonStyle));
  int Changes = 0;
  C.EditStyle()->OnChanged = [&](TObject*) { ++Changes; };
  C.EditStyle()->SetButtonTransparency(ebtNone);  // the default, but unassigned: assigned now
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(C.EditStyle()->AssignedValues().Contains(svButtonTransparency));
  C.EditStyle()->SetButtonTransparency(ebtNone);
  EXPECT_EQ(Changes, 1);
  String Name;
  EXPECT_TRUE(C.EditStyle()->GetStyleValueName(svPopupBorderStyle, Name));
  EXPECT_EQ(Name, "PopupBorderStyle");
  EXPECT_EQ(C.EditStyle()->GetStyleValueCount(), 11);
  Controller.reset();
  EXPECT_EQ(C.EditStyle()->ButtonStyle(), btsDefault);
}

TEST(EditButtonViewInfo, UpdateRegionFollowsStateNotBounds) {
  TcxEditButtonViewInfo Old, New;
  Old.Bounds = New.Bounds = Rect(0, 0, 10, 10);
  New.State = 3;
  EXPECT_FALSE(New.GetUpdateRegion(&Old)->IsEmpty());
  New.State = Old.State;
  New.Bounds = Rect(5, 5, 20, 20);
  EXPECT_TRUE(New.GetUpdateRegion(&Old)->IsEmpty());
}

TEST(EditViewData, InplaceCellHasNoBorderAndTheContentOffsetsAsExtent) {
  TCell C;
  C.EditStyle()->SetEditBorderStyle(ebs3D);
  C.AddButton(bkEllipsis);
  C.Calculate(true, Rect(0, 0, 100, 20), {50, 10});
  EXPECT_EQ(C.ViewInfo->BorderStyle, ebsNone);
  EXPECT_EQ(C.ViewInfo->HotTrackState, 0);
  EXPECT_EQ(C.ViewInfo->BorderExtent, Rect(0, 0, 0, 0));
  ASSERT_EQ(C.ViewInfo->ButtonCount(), 1);
  EXPECT_EQ(C.ViewInfo->Button(0)->Style, bts3D);  // from the style's own border
  C.EditStyle()->SetEditBorderStyle(ebsUltraFlat);
  C.Calculate(true, Rect(0, 0, 100, 20));
  EXPECT_EQ(C.ViewInfo->Button(0)->Style, btsUltraFlat);
}

TEST(EditViewData, ButtonsArePlacedFromTheOuterEdgeInCollectionOrder) {
  TCell C;
  C.EditStyle()->SetHotTrack(false);
  C.EditStyle()->SetTransparentBorder(false);
  C.EditStyle()->SetEditBorderStyle(ebsSingle);
  C.AddButton(bkEllipsis, false, 15);  // A
  C.AddButton(bkDown, false, 17);      // B
  C.AddButton(bkGlyph, true, 12);      // left A
  C.AddButton(bkGlyph, true, 13);      // left B
  C.Calculate(false, Rect(0, 0, 200, 21));
  TcxCustomEditViewInfo& V = *C.ViewInfo;
  ASSERT_EQ(V.ButtonCount(), 4);
  // Right group: B at the right edge, A left of it (frame of 1 pixel).
  EXPECT_EQ(V.Button(1)->Bounds.Right, 199);
  EXPECT_EQ(V.Button(0)->Bounds.Right, V.Button(1)->Bounds.Left);
  // Left group: B at the left edge, A right of it.
  EXPECT_EQ(V.Button(3)->Bounds.Left, 1);
  EXPECT_EQ(V.Button(2)->Bounds.Left, V.Button(3)->Bounds.Right);
  // The innermost hot-flat buttons grow a pixel toward the text; the text area starts past it.
  EXPECT_EQ(V.Button(2)->Bounds.Right, V.Button(2)->VisibleBounds.Right + 1);
  EXPECT_EQ(V.ContentRect.Left, V.Button(2)->Bounds.Right);
  EXPECT_EQ(V.ContentRect.Right, V.Button(0)->Bounds.Left);
  for (int I = 0; I < 4; ++I) EXPECT_EQ(V.Button(I)->ButtonIndex, I);
}

TEST(EditViewData, AButtonWiderThanTheRoomLeftIsClippedAndTheNextGetsNothing) {
  TCell C;
  C.AddButton(bkEllipsis, false, 30);
  C.AddButton(bkDown, false, 30);
  C.Calculate(true, Rect(0, 0, 40, 20));
  TcxCustomEditViewInfo& V = *C.ViewInfo;
  EXPECT_EQ(V.Button(1)->VisibleBounds, Rect(10, 0, 40, 20));
  EXPECT_EQ(V.Button(0)->Bounds, Rect(-20, 0, 10, 20));
  EXPECT_EQ(V.Button(0)->VisibleBounds, Rect(0, 0, 10, 20));
  // The clipped button's bounds pass the left edge: the client is empty, not inverted.
  EXPECT_EQ(V.ContentRect, Rect(0, 0, 0, 20));
  C.Properties->Buttons()->GetItem(1)->SetWidth(50);
  C.Calculate(true, Rect(0, 0, 40, 20));
  EXPECT_EQ(V.Button(1)->VisibleBounds, Rect(0, 0, 40, 20));
  EXPECT_TRUE(IsRectEmpty(V.Button(0)->VisibleBounds));
  EXPECT_EQ(V.ContentRect.Left, V.ContentRect.Right);
}

TEST(EditViewData, ButtonStatesFollowMouseAndEnabledState) {
  TCell C;
  C.AddButton(bkEllipsis, false, 20);
  const TRect R = Rect(0, 0, 100, 20);
  C.Calculate(true, R, {90, 10});
  EXPECT_EQ(C.ViewInfo->Button(0)->State, 3);
  EXPECT_EQ(C.ViewInfo->HotButton, 0);
  C.Calculate(true, R, {90, 10}, 1, {ssLeft});
  EXPECT_EQ(C.ViewInfo->Button(0)->State, 2);
  EXPECT_EQ(C.ViewInfo->PressedButton, 0);
  // Moving off while holding: normal (coming back is the control's captured button: EditControlTest).
  C.Calculate(true, R, {10, 10}, 0, {ssLeft});
  EXPECT_EQ(C.ViewInfo->Button(0)->State, 1);
  C.Calculate(false, R, {50, 10}, 0, {}, false);
  EXPECT_EQ(C.ViewInfo->StateFlags, evsDisabled);
  EXPECT_EQ(C.ViewInfo->Button(0)->State, 0);
}

TEST(EditViewData, HiddenInactiveButtonsLeaveTheClientToTheBorder) {
  TCell C;
  C.AddButton(bkDown);
  C.EditStyle()->SetButtonTransparency(ebtHideInactive);
  C.Calculate(false, Rect(0, 0, 100, 21));
  EXPECT_EQ(C.ViewInfo->ButtonCount(), 0);
  EXPECT_EQ(C.ViewInfo->ContentRect, Rect(2, 2, 98, 19));
  C.Calculate(false, Rect(0, 0, 100, 21), {-1, -1}, 0, {}, true, true);
  EXPECT_EQ(C.ViewInfo->ButtonCount(), 1);
}

TEST(EditViewData, EffectiveBorderFollowsHotTrackingAndPopupBorderFollowsIt) {
  TCell C;
  struct Case {
    TcxEditBorderStyle Style, Cold, Hot;
    TcxEditPopupBorderStyle Popup;
  } Cases[] = {{ebsNone, ebsNone, ebsFlat, epbsFlat},      {ebsSingle, ebsSingle, ebsThick, epbsSingle},
               {ebsThick, ebsThick, ebsThick, epbsSingle}, {ebsFlat, ebsFlat, ebs3D, epbsFlat},
               {ebs3D, ebs3D, ebs3D, epbsSingle},          {ebsUltraFlat, ebsSingle, ebsSingle, epbsSingle}};
  for (const Case& K : Cases) {
    C.EditStyle()->SetEditBorderStyle(K.Style);
    C.Calculate(false, Rect(0, 0, 100, 21));
    EXPECT_EQ(C.ViewInfo->BorderStyle, K.Cold) << K.Style;
    EXPECT_EQ(C.ViewInfo->PopupBorderStyle, K.Popup) << K.Style;
    C.Calculate(false, Rect(0, 0, 100, 21), {50, 10});
    EXPECT_EQ(C.ViewInfo->BorderStyle, K.Hot) << K.Style;
  }
}

TEST(EditViewData, EditSizeClampsToAGivenWidthAndGrowsForATallGlyph) {
  TCell C;
  auto VD = C.Properties->CreateViewData(C.EditStyle(), true);
  TSize S;
  VD->GetEditSize(cxEditMeasureCanvas(), Variant(), TcxEditSizeProperties{1, -1}, S);
  EXPECT_EQ(S, (TSize{0, 0}));
  TcxEditButton* B = C.AddButton(bkGlyph);
  TBitmap Glyph(10, 30);
  B->SetGlyph(&Glyph);
  auto VD2 = C.Properties->CreateViewData(C.EditStyle(), true);
  VD2->GetEditSize(cxEditMeasureCanvas(), Variant(), TcxEditSizeProperties{1, 5}, S);
  EXPECT_EQ(S.cx, 5);  // narrower than the button: the given width
  EXPECT_GE(S.cy, 30 + GetEditButtonVertExtentOfStyle(btsSimple));
}

TEST(EditPaintUtils, ButtonWidthsAndSmallRoutines) {
  TcxEditButtonViewInfo B;
  B.Style = bts3D;
  B.Width = 5;
  EXPECT_EQ(GetEditButtonWidth(cxEditMeasureCanvas(), &B), 5);
  B.Width = 3;
  EXPECT_EQ(GetEditButtonWidth(cxEditMeasureCanvas(), &B), 4);
  B.Width = 0;
  B.Kind = bkEllipsis;
  EXPECT_EQ(GetEditButtonWidth(cxEditMeasureCanvas(), &B), GetSystemMetrics(SM_CYHSCROLL));
  struct Case {
    const char* In;
    const char* Out;
  } Cases[] = {{"&File", "File"}, {"a&&b", "a&b"}, {"end&", "end_"}, {"", ""}};
  for (const Case& K : Cases) EXPECT_EQ(RemoveAccelChars(K.In), K.Out) << K.In;
  EXPECT_EQ(GetCenteredOrigin(Rect(0, 0, 11, 11), {4, 4}, false), (TPoint{3, 3}));
  EXPECT_EQ(GetCenteredOrigin(Rect(0, 0, 11, 11), {4, 4}, true), (TPoint{4, 4}));
  EXPECT_EQ(CalcArrowSize({17, 17}, adrDown), (TSize{9, 5}));
  EXPECT_EQ(CalcArrowSize({17, 17}, adrLeft), (TSize{5, 9}));
}

// A themed button draws its content inside the theme's content rectangle, so its border
// extents are the theme's margins: a glyph button is as wide as its glyph plus those margins
// and a lone drop-down button takes the combo box's margins.
TEST(EditPaintUtils, ThemedButtonsTakeTheThemesMargins) {
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } R;
  TRect Content;
  ASSERT_TRUE(GetThemeBackgroundContentRect(OpenTheme(totButton), cxEditMeasureCanvas()->Handle(), 1, 1,
                                            Rect(0, 0, 100, 100), Content));
  const int ButtonH = Content.Left + (100 - Content.Right), ButtonV = Content.Top + (100 - Content.Bottom);
  ASSERT_TRUE(GetThemeBackgroundContentRect(OpenTheme(totComboBox), cxEditMeasureCanvas()->Handle(), 1, 1,
                                            Rect(0, 0, 100, 100), Content));
  const int ComboH = Content.Left + (100 - Content.Right);
  ASSERT_NE(ButtonH, ComboH);  // the cases below tell the two apart
  TBitmap Glyph(16, 16);
  struct Case {
    TcxEditButtonKind Kind;
    bool Alone;
    int Width;
    int Expected;
  } Cases[] = {{bkGlyph, false, 0, 16 + ButtonH},
               {bkEllipsis, false, 3, ButtonH},
               {bkDown, true, 1, ComboH},
               {bkEllipsis, false, 40, 40}};
  for (const Case& K : Cases) {
    TcxEditButtonViewInfo B;
    B.Style = btsFlat;
    B.Native = true;
    B.Kind = K.Kind;
    B.DropDownAlone = K.Alone;
    B.Width = K.Width;
    B.Glyph = &Glyph;
    EXPECT_EQ(GetEditButtonWidth(cxEditMeasureCanvas(), &B), K.Expected) << int(K.Kind) << " " << K.Width;
  }
  // The vertical extent of a themed editor's buttons is the button theme's.
  TcxCustomEditViewInfo V;
  V.NativeStyle = true;
  EXPECT_EQ(GetEditButtonVertExtent(cxEditMeasureCanvas(), &V), ButtonV);
}

TEST(EditPaintUtils, SolidBrushCacheKeepsSortedColoursAndEvictsTheLeastUsed) {
  TcxSolidBrushCache Cache(3);
  Cache.GetBrush(clBtnFace);  // a system colour never enters the cache
  EXPECT_EQ(Cache.Depth(), 0);
  Cache.GetBrush(TColor(0x30));
  Cache.GetBrush(TColor(0x10));
  Cache.GetBrush(TColor(0x20));
  Cache.GetBrush(TColor(0x10));
  Cache.GetBrush(TColor(0x30));
  ASSERT_EQ(Cache.Depth(), 3);
  EXPECT_EQ(Cache.ColorAt(0), TColor(0x10));
  EXPECT_EQ(Cache.ColorAt(2), TColor(0x30));
  const TLogBrush B = Cache.GetBrush(TColor(0x05));  // 0x20 is used least and goes
  EXPECT_EQ(B.Color, ColorToRGB(TColor(0x05)));
  ASSERT_EQ(Cache.Depth(), 3);
  EXPECT_EQ(Cache.ColorAt(0), TColor(0x05));
  EXPECT_EQ(Cache.ColorAt(1), TColor(0x10));
  EXPECT_EQ(Cache.ColorAt(2), TColor(0x30));
  EXPECT_EQ(Cache.UseCountAt(1), 1u);
}

TEST(EditPaintUtils, SolidBrushCacheIsEmptiedByASystemColourChange) {
  TcxSolidBrushCache Cache(8);
  Cache.GetBrush(TColor(0x10));
  Cache.GetBrush(TColor(0x20));
  ASSERT_EQ(Cache.Depth(), 2);
  cxSystemColorsChanged();
  EXPECT_EQ(Cache.Depth(), 0);
  // Asked again, the colour gets a brush of its own once more.
  EXPECT_EQ(Cache.GetBrush(TColor(0x20)).Color, ColorToRGB(TColor(0x20)));
  EXPECT_EQ(Cache.Depth(), 1);
}

TEST(EditPaintUtils, CheckGlyphFramesFallBackAndGrayedUncheckedLooksUnchecked) {
  EXPECT_EQ(GetCheckGlyphFrameIndex(2, false, 6, 0), 0);  // grayed shown as unchecked
  EXPECT_EQ(GetCheckGlyphFrameIndex(2, true, 6, 0), 3);
  EXPECT_EQ(GetCheckGlyphFrameIndex(1, true, 4, 2), 1);  // index 4 of 4 frames
  EXPECT_EQ(GetCheckGlyphFrameIndex(1, true, 6, 2), 4);
}

}  // namespace

namespace {

// Paints one button of a view info on a bitmap and measures what the content colour covers.
TRect PaintedContentBox(TcxEditButtonKind Kind, int ContentWidth) {
  TcxCustomEditViewInfo V;
  V.SetButtonCount(1);
  TcxEditButtonViewInfo* B = V.Button(0);
  B->Kind = Kind;
  B->State = 1;
  B->Bounds = B->VisibleBounds = Rect(0, 0, ContentWidth, 16);
  TBitmap Bitmap(ContentWidth, 16);
  TcxCanvas Canvas(Bitmap.Canvas());
  DrawEditButtonContent(&Canvas, &V, 0, clWhite, clBlack, Rect(0, 0, ContentWidth, 16));
  TRect Box{ContentWidth, 16, -1, -1};
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < ContentWidth; ++X)
      if (Bitmap.Canvas()->Pixels(X, Y) == clBlack) {
        Box.Left = std::min<int>(Box.Left, X);
        Box.Top = std::min<int>(Box.Top, Y);
        Box.Right = std::max<int>(Box.Right, X + 1);
        Box.Bottom = std::max<int>(Box.Bottom, Y + 1);
      }
  return Box;
}

// The pixels of one button drawn through DrawEditButtonFrame in a style and state.
std::vector<TColor> PaintedButton(TcxEditButtonStyle Style, int State) {
  TcxCustomEditViewInfo V;
  V.SetButtonCount(1);
  V.SetBackColor(clWindow);
  TcxEditButtonViewInfo* B = V.Button(0);
  B->Kind = bkEllipsis;
  B->Style = Style;
  B->State = State;
  B->BackgroundColor = clWindow;
  B->Bounds = B->VisibleBounds = Rect(0, 0, 17, 16);
  TBitmap Bitmap(17, 16);
  TcxCanvas Canvas(Bitmap.Canvas());
  DrawEditButtonFrame(&Canvas, &V, 0);
  std::vector<TColor> Pixels;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 17; ++X) Pixels.push_back(Bitmap.Canvas()->Pixels(X, Y));
  return Pixels;
}

// A simple button that is pressed or hot (and not themed) is drawn as a flat one; a normal
// simple button keeps its own look.
TEST(EditPaintUtils, APressedOrHotSimpleButtonLooksFlat) {
  for (int State : {2, 3}) {
    SCOPED_TRACE(State);
    EXPECT_EQ(PaintedButton(btsSimple, State), PaintedButton(btsFlat, State));
  }
  EXPECT_NE(PaintedButton(btsSimple, 1), PaintedButton(btsFlat, 1));
}

TEST(EditPaintUtils, EllipsisDotsGrowWithTheButton) {
  const TRect Small = PaintedContentBox(bkEllipsis, 11);
  EXPECT_EQ(Small.Right - Small.Left, 7);
  EXPECT_EQ(Small.Bottom - Small.Top, 1);
  const TRect Large = PaintedContentBox(bkEllipsis, 12);
  EXPECT_EQ(Large.Right - Large.Left, 10);
  EXPECT_EQ(Large.Bottom - Large.Top, 2);
  // The down arrow is centred and as wide as its size says.
  const TRect Arrow = PaintedContentBox(bkDown, 17);
  const TSize A = CalcArrowSize({17, 16}, adrDown);
  EXPECT_EQ(Arrow.Right - Arrow.Left, A.cx);
  EXPECT_EQ(Arrow.Bottom - Arrow.Top, A.cy);
}

}  // namespace

#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxSpinEdit.h"

namespace {

// A cell painted the way a grid paints it: view data, value, calculation, paint on a bitmap.
struct TPaintedCell {
  std::unique_ptr<TcxCustomEditProperties> Properties;
  std::unique_ptr<TcxContainerStyle> Style;
  std::unique_ptr<TcxCustomEditViewInfo> ViewInfo;
  TBitmap Bitmap{60, 20};
  TPaintedCell(TClass APropertiesClass, TClass AStyleClass) {
    Properties = TcxCustomEditProperties::Create(APropertiesClass, nullptr);
    Style = TcxContainerStyle::Create(AStyleClass, nullptr, false);
    ViewInfo.reset(CreateAs<TcxCustomEditViewInfo>(Properties->GetViewInfoClass()));
  }
  void Paint(const Variant& AValue, bool AInplace, TRect R = Rect(0, 0, 60, 20)) {
    auto VD = Properties->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), AInplace);
    VD->CalculateValueDependentInfo(cxEditMeasureCanvas(), AValue, ViewInfo.get());
    VD->Calculate(cxEditMeasureCanvas(), R, {-1, -1}, 0, {}, ViewInfo.get(), false);
    VD->CalculateValueDependentInfo(cxEditMeasureCanvas(), AValue, ViewInfo.get());
    TcxCanvas C(Bitmap.Canvas());
    ViewInfo->Paint(&C);
  }
  std::vector<TColor> Pixels() {
    std::vector<TColor> R;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X) R.push_back(Bitmap.Canvas()->Pixels(X, Y));
    return R;
  }
};

TEST(EditCells, GrayedCheckWithUncheckedNullStyleLooksUnchecked) {
  TPaintedCell Unchecked(TcxCheckBoxProperties::StaticClass(), TcxCheckBoxStyle::StaticClass());
  TPaintedCell Grayed(TcxCheckBoxProperties::StaticClass(), TcxCheckBoxStyle::StaticClass());
  static_cast<TcxCheckBoxProperties*>(Grayed.Properties.get())->SetNullStyle(nssUnchecked);
  Unchecked.Paint(Variant(false), true);
  Grayed.Paint(Null(), true);
  EXPECT_EQ(static_cast<TcxCustomCheckBoxViewInfo*>(Grayed.ViewInfo.get())->State, cbsGrayed);
  EXPECT_TRUE(Unchecked.Pixels() == Grayed.Pixels());
  TPaintedCell Checked(TcxCheckBoxProperties::StaticClass(), TcxCheckBoxStyle::StaticClass());
  Checked.Paint(Variant(true), true);
  EXPECT_FALSE(Unchecked.Pixels() == Checked.Pixels());
}

TEST(EditCells, SingleBorderWithoutRightEdgeStillFramesAllSides) {
  TPaintedCell Cell(TcxTextEditProperties::StaticClass(), TcxEditStyle::StaticClass());
  auto* S = static_cast<TcxCustomEditStyle*>(Cell.Style.get());
  S->SetEditBorderStyle(ebsSingle);
  S->SetHotTrack(false);
  S->SetTransparentBorder(false);
  S->SetEdges({bLeft, bTop, bBottom});
  S->SetBorderColor(clRed);
  Cell.Paint(Variant("x"), false);
  EXPECT_EQ(Cell.Bitmap.Canvas()->Pixels(0, 10), clRed);
  EXPECT_EQ(Cell.Bitmap.Canvas()->Pixels(59, 10), clRed);
  EXPECT_EQ(Cell.Bitmap.Canvas()->Pixels(30, 0), clRed);
  EXPECT_EQ(Cell.Bitmap.Canvas()->Pixels(30, 19), clRed);
}

// The frame and its shadow go round the whole editor, buttons included: the border runs
// unbroken over the button, the shadow falls right of the button and under it, and the two
// 3 x 3 corners of the shadow show what lies behind.
TEST(EditCells, TheShadowAndTheBorderGoRoundTheButtonsToo) {
  TPaintedCell Cell(TcxTextEditProperties::StaticClass(), TcxEditStyle::StaticClass());
  Cell.Properties->Buttons()->Add()->SetKind(bkDown);
  auto* S = static_cast<TcxCustomEditStyle*>(Cell.Style.get());
  S->SetEditBorderStyle(ebsSingle);
  S->SetHotTrack(false);
  S->SetTransparentBorder(false);
  S->SetShadow(true);
  S->SetBorderColor(clRed);
  TCanvas* B = Cell.Bitmap.Canvas();
  B->Brush()->SetColor(clLime);
  B->FillRect(Rect(0, 0, 60, 20));
  Cell.Paint(Variant("x"), false);
  ASSERT_EQ(Cell.ViewInfo->ButtonCount(), 1);
  ASSERT_GT(Cell.ViewInfo->Button(0)->Bounds.Right, 50);
  const TColor Shadow = TColor(ColorToRGB(clBtnShadow));
  // The border: 1 pixel round (0, 0) .. (57, 17); the shadow: 3 pixels right and below.
  for (int X = 0; X < 57; ++X) {
    EXPECT_EQ(B->Pixels(X, 0), clRed) << "top border at " << X;
    EXPECT_EQ(B->Pixels(X, 16), clRed) << "bottom border at " << X;
  }
  for (int Y = 0; Y < 17; ++Y) EXPECT_EQ(B->Pixels(56, Y), clRed) << "right border at " << Y;
  for (int Y = 3; Y < 20; ++Y)
    for (int X = 57; X < 60; ++X) EXPECT_EQ(B->Pixels(X, Y), Shadow) << "right shadow at " << X << "," << Y;
  for (int X = 3; X < 60; ++X)
    for (int Y = 17; Y < 20; ++Y) EXPECT_EQ(B->Pixels(X, Y), Shadow) << "bottom shadow at " << X << "," << Y;
  EXPECT_EQ(B->Pixels(58, 1), clLime);
  EXPECT_EQ(B->Pixels(1, 18), clLime);
}

// A hot-flat spin button frames itself in clBtnShadow also when the editor's border was just
// drawn in that colour: the border is drawn inside a saved drawing state, and the colour the
// canvas took there must not be taken for the colour the device still holds after it.
TEST(EditCells, HotFlatSpinButtonsKeepTheirFrameBesideABorderOfTheSameColour) {
  TPaintedCell Cell(TcxSpinEditProperties::StaticClass(), TcxEditStyle::StaticClass());
  auto* P = static_cast<TcxSpinEditProperties*>(Cell.Properties.get());
  P->SpinButtons()->SetPosition(sbpHorzLeftRight);
  auto* S = static_cast<TcxCustomEditStyle*>(Cell.Style.get());
  S->SetEditBorderStyle(ebsSingle);
  S->SetHotTrack(false);
  S->SetTransparentBorder(false);
  S->SetButtonStyle(btsHotFlat);
  S->SetBorderColor(clBtnShadow);
  TCanvas* B = Cell.Bitmap.Canvas();
  B->Brush()->SetColor(clLime);
  B->FillRect(Rect(0, 0, 60, 20));
  Cell.Paint(Variant(5), false);
  ASSERT_EQ(Cell.ViewInfo->ButtonCount(), 2);
  const TColor Shadow = TColor(ColorToRGB(clBtnShadow));
  for (int I = 0; I < 2; ++I) {
    const TRect R = Cell.ViewInfo->Button(I)->Bounds;
    SCOPED_TRACE(I);
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      EXPECT_EQ(B->Pixels(R.Left, Y), Shadow) << "left side at " << Y;
      EXPECT_EQ(B->Pixels(R.Right - 1, Y), Shadow) << "right side at " << Y;
    }
    for (int X = R.Left; X < R.Right; ++X) {
      EXPECT_EQ(B->Pixels(X, R.Top), Shadow) << "top side at " << X;
      EXPECT_EQ(B->Pixels(X, R.Bottom - 1), Shadow) << "bottom side at " << X;
    }
  }
}

TEST(EditCells, ANarrowCellHintsItsFullText) {
  TPaintedCell Cell(TcxTextEditProperties::StaticClass(), TcxEditStyle::StaticClass());
  Cell.Paint(Variant("a rather long text for a narrow cell"), true);
  String Text;
  TRect Bounds;
  bool MultiLine = true;
  EXPECT_TRUE(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), {10, 10}, TRect(), Text, MultiLine, Bounds));
  EXPECT_EQ(Text, "a rather long text for a narrow cell");
  EXPECT_FALSE(MultiLine);
  EXPECT_EQ(Bounds, static_cast<TcxCustomTextEditViewInfo*>(Cell.ViewInfo.get())->TextRect);
  Cell.Paint(Variant("ok"), true);
  EXPECT_FALSE(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), {10, 10}, TRect(), Text, MultiLine, Bounds));
  EXPECT_TRUE(Text.empty());
}

// A text cell laid out by its view data the way a grid asks for it: several rows when
// AMaxLines is not 0 (at most that many).
struct THintCell : TPaintedCell {
  THintCell() : TPaintedCell(TcxTextEditProperties::StaticClass(), TcxEditStyle::StaticClass()) {}
  TcxCustomTextEditViewInfo* Info() { return static_cast<TcxCustomTextEditViewInfo*>(ViewInfo.get()); }
  void Lay(const String& AText, TRect R, bool AMultiLine, int AMaxLines) {
    auto VD = Properties->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    VD->HostPaintOptions = AMultiLine ? 2 : 0;
    VD->HostInteger = AMaxLines;
    VD->Calculate(cxEditMeasureCanvas(), R, {-1, -1}, 0, {}, ViewInfo.get(), false);
    VD->CalculateValueDependentInfo(cxEditMeasureCanvas(), Variant(AText), ViewInfo.get());
  }
  int Width(const String& AText) {
    TcxCanvas* C = cxEditMeasureCanvas();
    if (Info()->Font != nullptr) C->SetFont(Info()->Font);
    return C->TextWidth(AText);
  }
};

// A cell too narrow for its text shows the text's start whatever its alignment, on one row
// and on the rows of a multi-line cell; a text that fits keeps its alignment.
TEST(EditCells, TextWiderThanItsCellStartsAtTheLeftEdge) {
  // A word wider than its cell stays whole only outside a Far-East locale (there it breaks
  // into rows no wider than the cell).
  cxSetFarEastLocale(false);
  struct Restore {
    ~Restore() { cxSetFarEastLocale(true); }
  } RestoreLocale;
  struct Case {
    const char* What;
    TAlignment Horz;
    const char* Text;
    bool MultiLine;
    bool SameAsLeft;
  };
  const Case Cases[] = {
      {"right-aligned long text", taRightJustify, "桂林漓江山水三日游longtext", false, true},
      {"centred long text", taCenter, "桂林漓江山水三日游longtext", false, true},
      {"right-aligned long word in rows", taRightJustify, "Guilinlijiangshanshui", true, true},
      {"centred long word in rows", taCenter, "Guilinlijiangshanshui", true, true},
      {"right-aligned short text", taRightJustify, "ok", false, false},
      {"right-aligned short text in rows", taRightJustify, "ok", true, false},
  };
  for (const Case& C : Cases) {
    THintCell Left, Aligned;
    Aligned.Properties->Alignment()->SetHorz(C.Horz);
    TcxCanvas LeftCanvas(Left.Bitmap.Canvas()), AlignedCanvas(Aligned.Bitmap.Canvas());
    Left.Lay(C.Text, Rect(0, 0, 60, 20), C.MultiLine, 0);
    Left.ViewInfo->Paint(&LeftCanvas);
    Aligned.Lay(C.Text, Rect(0, 0, 60, 20), C.MultiLine, 0);
    Aligned.ViewInfo->Paint(&AlignedCanvas);
    // The left two thirds (the right text margin depends on the alignment).
    bool Same = true;
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 40; ++X)
        Same = Same && Left.Bitmap.Canvas()->Pixels(X, Y) == Aligned.Bitmap.Canvas()->Pixels(X, Y);
    EXPECT_EQ(Same, C.SameAsLeft) << C.What;
  }
}

TEST(EditCells, AHintIsAskedOfTheVisiblePartAndOfTheRowsLaidOut) {
  THintCell Cell;
  const String Short = "ok ok";
  Cell.Lay(Short, Rect(0, 0, 200, 20), false, 0);
  const TRect T = Cell.Info()->TextRect;
  const int W = Cell.Width(Short);
  ASSERT_LT(T.Left + W, T.Right);
  const TPoint In{T.Left + 2, T.Top + 2};
  String Text;
  bool MultiLine = false;
  TRect Bounds;
  struct Case {
    const char* What;
    TRect Visible;
    TPoint P;
    bool Hint;
  };
  const Case Cases[] = {
      {"the whole cell shows", TRect(), In, false},
      {"a visible part that holds the text", TRect{0, 0, T.Left + W + 1, 20}, In, false},
      {"the right end of the text is out of sight", TRect{0, 0, T.Left + W - 3, 20}, In, true},
      {"the row's foot is out of sight", TRect{0, 0, 200, T.Top + 4}, In, true},
      {"the point is out of sight", TRect{0, 0, T.Left + W - 3, 20}, TPoint{T.Left + W, T.Top + 2}, false},
      {"the visible part misses the text", TRect{300, 0, 400, 20}, In, false},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), C.P, C.Visible, Text, MultiLine, Bounds),
              C.Hint)
        << C.What;
    EXPECT_EQ(Text, C.Hint ? Short : String()) << C.What;
  }
}

TEST(EditCells, ARowLimitThatCutsTheTextHintsItAsSeveralRows) {
  THintCell Cell;
  const String Two = "first words second words";
  // Two rows fit the cell's width and height; one row alone cuts the text.
  const int Wide = Cell.Width("first words") + 12;
  ASSERT_GT(Cell.Width(Two), Wide);
  Cell.Lay(Two, Rect(0, 0, Wide, 60), true, 0);
  String Text;
  bool MultiLine = false;
  TRect Bounds;
  const TPoint In{Cell.Info()->TextRect.Left + 2, Cell.Info()->TextRect.Top + 2};
  EXPECT_FALSE(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), In, TRect(), Text, MultiLine, Bounds));
  Cell.Lay(Two, Rect(0, 0, Wide, 60), true, 1);
  EXPECT_TRUE(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), In, TRect(), Text, MultiLine, Bounds));
  EXPECT_TRUE(MultiLine);
  EXPECT_EQ(Text, Two);
}

TEST(EditCells, AHintIsAskedInTheHostsCoordinatesAndAnsweredInThem) {
  THintCell Cell;
  Cell.Lay("a rather long text for a narrow cell", Rect(0, 0, 60, 20), false, 0);
  const TRect T = Cell.Info()->TextRect;
  Cell.Info()->OffsetX = 100;
  Cell.Info()->OffsetY = 50;
  String Text;
  bool MultiLine = false;
  TRect Bounds;
  EXPECT_FALSE(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), {T.Left + 2, T.Top + 2}, TRect(), Text,
                                                   MultiLine, Bounds));
  EXPECT_TRUE(Cell.ViewInfo->GetHintTextAndBounds(cxEditMeasureCanvas(), {T.Left + 102, T.Top + 52},
                                                  TRect{100, 50, 160, 70}, Text, MultiLine, Bounds));
  EXPECT_EQ(Bounds, (TRect{T.Left + 100, T.Top + 50, T.Right + 100, T.Bottom + 50}));
}

}  // namespace

namespace {

TEST(EditButtons, TheFirstButtonMadeWhileDesigningIsTheDefault) {
  TComponent Designed(nullptr);
  Designed.SetDesigning(true);
  TcxEditRepositoryItem Item(&Designed);
  Item.AfterConstruction();
  Item.SetDesigning(true);
  TcxEditButtons* Buttons = Item.Properties()->Buttons();
  TcxEditButton* First = Buttons->Add();
  TcxEditButton* Second = Buttons->Add();
  EXPECT_TRUE(First->Default());
  EXPECT_FALSE(Second->Default());
}

}  // namespace
