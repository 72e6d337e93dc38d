// The filter box at the bottom of the view: the filter as text, and the buttons that clear
// it, switch it off and on, and open the filter builder.
#include <algorithm>
#include <functional>

#include "GridFixture.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/StringList.h"

namespace {

using gridtest::GridFixture;
using gridtest::MakePainter;
using gridtest::TMakePainter;

class FilterBoxTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(8); }
  TcxDataFilterCriteria* Filter() const { return View->DataController()->Filter(); }
  TcxGridFilterViewInfo* Box() const { return Info()->FilterViewInfo(); }
  using TClose = TcxGridFilterCloseButtonViewInfo;
  using TActivate = TcxGridFilterActivateButtonViewInfo;
  using TCustomize = TcxGridFilterCustomizeButtonViewInfo;
  // The box's button of that class, found anew: a new layout makes new buttons.
  template <class TButton>
  TButton* Button() const {
    TcxGridFilterButtonsViewInfo* Buttons = Box()->ButtonsViewInfo();
    for (int I = 0; I < Buttons->Count(); ++I)
      if (auto* B = dynamic_cast<TButton*>(Buttons->Items(I))) return B;
    return nullptr;
  }
  // What the screen shows of that button once the painting is done.
  template <class TButton>
  std::vector<std::uint32_t> Picture() {
    H.RunUntilIdle();
    return PixelsOf(Button<TButton>()->Bounds);
  }
  void FilterCity(const String& ACity) {
    Filter()->AddItem(nullptr, View->Columns(2), fokEqual, Variant(ACity), ACity);
    Filter()->SetActive(true);
    H.RunUntilIdle();
  }
  template <class TButton>
  void ClickButton() {
    TButton* B = Button<TButton>();
    ASSERT_NE(B, nullptr);
    ASSERT_TRUE(B->IsVisible());
    H.Advance(1000);
    H.Click(CenterOf(B->Bounds));
    H.RunUntilIdle();
  }
};

TEST_F(FilterBoxTest, TheBoxShowsTheFilterAndItsButtonsActOnIt) {
  EXPECT_FALSE(Box()->IsVisible());  // no filter, shown only when there is one
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Info()->Bounds.Bottom);
  FilterCity("Xian");
  ASSERT_TRUE(Box()->IsVisible());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(Box()->Bounds.Bottom, Info()->Bounds.Bottom);
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Box()->Bounds.Top);
  EXPECT_EQ(Box()->GetText(), Filter()->FilterCaption());
  EXPECT_NE(Box()->GetText().find("Xian"), String::npos) << Box()->GetText();
  // Close and activate on the left, 4 pixels apart; customize 4 pixels from the right.
  TClose* Close = Button<TClose>();
  TActivate* Activate = Button<TActivate>();
  TCustomize* Customize = Button<TCustomize>();
  EXPECT_EQ(Close->Bounds.Left, Box()->Bounds.Left + 4);
  EXPECT_EQ(Activate->Bounds.Left, Close->Bounds.Right + 4);
  EXPECT_EQ(Customize->Bounds.Right, Box()->Bounds.Right - 4);
  EXPECT_EQ(Customize->GetText(), "Customize...");
  EXPECT_GT(Box()->GetTextAreaBounds().Left, Activate->Bounds.Right);
  EXPECT_LT(Box()->GetTextAreaBounds().Right, Customize->Bounds.Left);
  SavePng("filter-box");
  // The check box switches the filter off and on; the rows follow.
  ClickButton<TActivate>();
  EXPECT_FALSE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  ClickButton<TActivate>();
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  // A press released away from the button is no click.
  H.Advance(1000);
  H.Press(CenterOf(Button<TClose>()->Bounds));
  H.Release(CenterOf(Box()->GetTextAreaBounds()));
  H.RunUntilIdle();
  EXPECT_FALSE(Filter()->IsEmpty());
  // The close button drops the filter, and the box goes with it.
  ClickButton<TClose>();
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  EXPECT_FALSE(Box()->IsVisible());
}

// Each button of the box is a hit test of its own class, so that a handler can tell them
// apart by class as well as by code; the rest of the box is the filter's own hit test.
TEST_F(FilterBoxTest, EachButtonOfTheBoxIsAHitTestOfItsOwnClass) {
  FilterCity("Xian");
  using TIsClass = bool (*)(TcxCustomGridHitTest*);
  struct Case {
    const char* Name;
    TcxCustomGridFilterButtonViewInfo* Button;
    int Code;
    TIsClass IsClass;
  } Cases[] = {
      {"close", Button<TClose>(), 211,
       [](TcxCustomGridHitTest* H) { return dynamic_cast<TcxGridFilterCloseButtonHitTest*>(H) != nullptr; }},
      {"activate", Button<TActivate>(), 210,
       [](TcxCustomGridHitTest* H) { return dynamic_cast<TcxGridFilterActivateButtonHitTest*>(H) != nullptr; }},
      {"customize", Button<TCustomize>(), 212,
       [](TcxCustomGridHitTest* H) { return dynamic_cast<TcxGridFilterCustomizeButtonHitTest*>(H) != nullptr; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRect& R = C.Button->Bounds;
    auto* Hit = dynamic_cast<TcxCustomGridViewHitTest*>(Info()->GetHitTest(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    ASSERT_NE(Hit, nullptr);
    EXPECT_EQ(Hit->GetHitTestCode(), C.Code);
    EXPECT_EQ(Hit->GridView, View);
    for (const Case& Other : Cases) EXPECT_EQ(Other.IsClass(Hit), &Other == &C) << Other.Name;
  }
  const TRect Text = Box()->GetTextAreaBounds();
  TcxCustomGridHitTest* OnText = Info()->GetHitTest(TPoint{(Text.Left + Text.Right) / 2, (Text.Top + Text.Bottom) / 2});
  EXPECT_EQ(OnText->GetHitTestCode(), 209);
  for (const Case& C : Cases) EXPECT_FALSE(C.IsClass(OnText)) << C.Name;
}

// A button lights up under the mouse, goes down under a press and holds the mouse until the
// release: pressed while the mouse is over it, only lit while it is away, and it clicks only
// when released over itself.
TEST_F(FilterBoxTest, AButtonFollowsTheMouseFromHotToPressedAndBack) {
  SetThemeActive(true);
  Grid->LookAndFeel()->SetNativeStyle(true);
  FilterCity("Xian");
  auto MoveTo = [this](TPoint P) {
    H.Advance(100);
    H.MoveTo(P);
    H.RunUntilIdle();
  };
  const TPoint Away = CenterOf(Box()->GetTextAreaBounds());
  MoveTo(Away);
  const auto Normal = Picture<TCustomize>();
  ASSERT_EQ(Button<TCustomize>()->State(), gcsNone);
  MoveTo(CenterOf(Button<TCustomize>()->Bounds));
  EXPECT_EQ(Button<TCustomize>()->State(), gcsSelected);
  const auto Hot = Picture<TCustomize>();
  EXPECT_NE(Hot, Normal);
  SavePng("filter-box-hot-button");
  H.Press(CenterOf(Button<TCustomize>()->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(Button<TCustomize>()->State(), gcsPressed);
  EXPECT_EQ(Site()->MouseCaptureObject(), Button<TCustomize>());
  const auto Pressed = Picture<TCustomize>();
  EXPECT_NE(Pressed, Hot);
  EXPECT_NE(Pressed, Normal);
  SavePng("filter-box-pressed-button");
  // Away with the button held: lit, not pressed; back over it: pressed again.
  MoveTo(Away);
  EXPECT_EQ(Button<TCustomize>()->State(), gcsSelected);
  EXPECT_EQ(Picture<TCustomize>(), Hot);
  const TPoint Centre = CenterOf(Button<TCustomize>()->Bounds);
  MoveTo({Centre.X + 2, Centre.Y + 1});
  EXPECT_EQ(Button<TCustomize>()->State(), gcsPressed);
  EXPECT_EQ(Picture<TCustomize>(), Pressed);
  // Released away: no click (the builder would open), the mouse is free again and the
  // button goes back to normal.
  MoveTo(Away);
  H.Release(Away);
  H.RunUntilIdle();
  EXPECT_EQ(Site()->MouseCaptureObject(), nullptr);
  EXPECT_EQ(Button<TCustomize>()->State(), gcsNone);
  EXPECT_EQ(Picture<TCustomize>(), Normal);
  // The filter switched off and on elsewhere lays the view out anew: the new button under
  // the still mouse is lit at once.
  MoveTo(CenterOf(Button<TActivate>()->Bounds));
  ASSERT_EQ(Button<TActivate>()->State(), gcsSelected);
  Filter()->SetActive(false);
  Filter()->SetActive(true);
  H.RunUntilIdle();
  EXPECT_EQ(Button<TActivate>()->State(), gcsSelected);
  // Lit by passing over it, the close button goes out once the mouse has left it.
  MoveTo(CenterOf(Button<TClose>()->Bounds));
  EXPECT_EQ(Button<TClose>()->State(), gcsSelected);
  MoveTo(Away);
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Button<TClose>()->State(), gcsNone);
  EXPECT_FALSE(Filter()->IsEmpty());
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

TEST_F(FilterBoxTest, TheFilterTextAndTheCustomizeCaptionTakeTheirOwnTextColours) {
  // The text in the box style's text colour, the customize button's caption in the look's
  // button text colour: neither takes the other's, in the standard look or the native one.
  FilterCity("Xian");
  ASSERT_TRUE(Box()->IsVisible());
  auto* Red = new TcxStyle(Form.get());
  Red->SetTextColor(clRed);
  auto Near = [](std::uint32_t A, std::uint32_t B) {
    for (int Shift : {0, 8, 16})
      if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 0x30) return false;
    return true;
  };
  auto Count = [&](const TRect& R, std::uint32_t AColour) {
    int N = 0;
    for (std::uint32_t P : PixelsOf(R)) N += Near(P, AColour);
    return N;
  };
  struct Case {
    const char* Name;
    bool Native;
    TcxStyle* Style;
    TColor Text;
  };
  for (const Case& C : {Case{"standard look", false, nullptr, clBtnHighlight}, Case{"assigned style", false, Red, clRed},
                        Case{"native look", true, nullptr, clBtnHighlight}}) {
    SCOPED_TRACE(C.Name);
    SetThemeActive(C.Native);
    Grid->LookAndFeel()->SetNativeStyle(C.Native);
    View->Styles()->SetStyle(vsFilterBox, C.Style);
    H.RunUntilIdle();
    ASSERT_TRUE(Button<TCustomize>()->IsVisible());
    // The glyphs' solid strokes, and nothing in the font's own black.
    EXPECT_GT(Count(Box()->GetTextAreaBounds(), ColorToRGB(C.Text) & 0xFFFFFF), 20);
    EXPECT_EQ(Count(Box()->GetTextAreaBounds(), 0), 0);
    TRect Caption = Button<TCustomize>()->Bounds;
    InflateRect(Caption, -4, -4);
    const TColor ButtonText = View->GetPainter()->ButtonGlyphColor(cxbsNormal);
    EXPECT_GT(Count(Caption, ColorToRGB(ButtonText) & 0xFFFFFF), 20);
  }
  View->Styles()->SetStyle(vsFilterBox, nullptr);
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

TEST_F(FilterBoxTest, AlwaysShownItSaysTheFilterIsEmptyAndOffersOnlyTheBuilder) {
  View->Filtering()->SetVisible(fvAlways);
  H.RunUntilIdle();
  ASSERT_TRUE(Box()->IsVisible());
  EXPECT_EQ(Box()->GetText(), "<Filter is Empty>");
  EXPECT_FALSE(Button<TClose>()->IsVisible());
  EXPECT_FALSE(Button<TActivate>()->IsVisible());
  EXPECT_TRUE(Button<TCustomize>()->IsVisible());
  // The builder is reached through the procedure the filter dialogs install.
  TcxCustomGridTableView* Asked = nullptr;
  int Calls = 0;
  const TcxGridFilterCustomizeDialogProc Installed = GetGridFilterCustomizeDialogProc();
  SetGridFilterCustomizeDialogProc([&](TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem) {
    Asked = AView;
    EXPECT_EQ(AItem, nullptr);
    ++Calls;
    return true;
  });
  ClickButton<TCustomize>();
  SetGridFilterCustomizeDialogProc(nullptr);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Asked, View);
  EXPECT_FALSE(View->Filtering()->RunCustomizeDialog());  // none installed: nothing opens
  SetGridFilterCustomizeDialogProc(Installed);
  View->Filtering()->SetCustomizeDialog(false);
  View->Filtering()->SetVisible(fvNever);
  FilterCity("Lhasa");
  EXPECT_FALSE(Box()->IsVisible());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
}

// The box makes its buttons through its buttons object: one of each class, in the order
// close, activate, customize, each on the box's canvas with its side and its own painter.
TEST_F(FilterBoxTest, TheBoxMakesEachButtonOfItsOwnClassWithItsOwnPainter) {
  FilterCity("Xian");
  TcxGridFilterButtonsViewInfo* Buttons = Box()->ButtonsViewInfo();
  ASSERT_NE(Buttons, nullptr);
  EXPECT_EQ(Buttons->ClassType(), Box()->GetButtonsViewInfoClass());
  EXPECT_EQ(Buttons->FilterViewInfo(), Box());
  auto BoxPainter = Box()->CreatePainter(Box()->GetCanvas());
  EXPECT_NE(dynamic_cast<TcxGridFilterPainter*>(BoxPainter.get()), nullptr);
  using TIsPainter = bool (*)(TcxCustomGridCellPainter*);
  struct Case {
    const char* Name;
    TClass Class;
    bool AlignRight;
    TIsPainter IsPainter;
  } Cases[] = {
      {"close", TClose::StaticClass(), false,
       [](TcxCustomGridCellPainter* P) { return dynamic_cast<TcxGridFilterCloseButtonPainter*>(P) != nullptr; }},
      {"activate", TActivate::StaticClass(), false,
       [](TcxCustomGridCellPainter* P) { return dynamic_cast<TcxGridFilterActivateButtonPainter*>(P) != nullptr; }},
      {"customize", TCustomize::StaticClass(), true,
       [](TcxCustomGridCellPainter* P) { return dynamic_cast<TcxGridFilterCustomizeButtonPainter*>(P) != nullptr; }},
  };
  ASSERT_EQ(Buttons->Count(), 3);
  for (int I = 0; I < 3; ++I) {
    const Case& C = Cases[I];
    SCOPED_TRACE(C.Name);
    TcxCustomGridFilterButtonViewInfo* B = Buttons->Items(I);
    EXPECT_EQ(B->ClassType(), C.Class);
    EXPECT_EQ(B->ButtonsViewInfo(), Buttons);
    EXPECT_EQ(B->FilterViewInfo(), Box());
    EXPECT_EQ(B->GetCanvas(), Box()->GetCanvas());
    EXPECT_TRUE(B->GetHotTrack());
    EXPECT_EQ(B->GetAlignRight(), C.AlignRight);
    auto Painter = B->CreatePainter(B->GetCanvas());
    EXPECT_NE(dynamic_cast<TcxCustomGridFilterButtonPainter*>(Painter.get()), nullptr);
    for (const Case& Other : Cases) EXPECT_EQ(Other.IsPainter(Painter.get()), &Other == &C) << Other.Name;
  }
}

// Each button acts through its own class, called as any button of the box: close clears
// the filter, activate switches it off and on, customize asks for the filter builder with
// no column.
TEST_F(FilterBoxTest, EachButtonClicksItsOwnWay) {
  FilterCity("Xian");
  int Asked = 0;
  const TcxGridFilterCustomizeDialogProc Installed = GetGridFilterCustomizeDialogProc();
  SetGridFilterCustomizeDialogProc([&](TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem) {
    EXPECT_EQ(AView, View);
    EXPECT_EQ(AItem, nullptr);
    ++Asked;
    return true;
  });
  struct Case {
    const char* Name;
    std::function<TcxCustomGridFilterButtonViewInfo*()> Button;
    bool Empty, Active;
    int Asked;
  };
  // Customize first and close last: the filter is still there for the others.
  const Case Cases[] = {{"customize", [this] { return Button<TCustomize>(); }, false, true, 1},
                        {"activate", [this] { return Button<TActivate>(); }, false, false, 1},
                        {"close", [this] { return Button<TClose>(); }, true, false, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Button(), nullptr);
    C.Button()->Click();
    H.RunUntilIdle();
    EXPECT_EQ(Filter()->IsEmpty(), C.Empty);
    EXPECT_EQ(Filter()->Active(), C.Active);
    EXPECT_EQ(Asked, C.Asked);
  }
  SetGridFilterCustomizeDialogProc(Installed);
  // Activated again the check box turns the filter back on.
  FilterCity("Xian");
  Button<TActivate>()->Click();
  H.RunUntilIdle();
  EXPECT_FALSE(Filter()->Active());
  Button<TActivate>()->Click();
  H.RunUntilIdle();
  EXPECT_TRUE(Filter()->Active());
}

// The buttons object says how much room its visible buttons take: the tallest + 8 down the
// box, each button's width + 4 and 4 more along each side; the box's text keeps out of it.
// A button added to it is placed after the others of its side.
TEST_F(FilterBoxTest, TheButtonsMeasureAndPlaceWhatIsShown) {
  View->Filtering()->SetVisible(fvAlways);
  H.RunUntilIdle();
  TcxGridFilterButtonsViewInfo* Buttons = Box()->ButtonsViewInfo();
  // No filter: only the customize button, at the right.
  EXPECT_EQ(Buttons->LeftWidth(), 0);
  EXPECT_EQ(Buttons->RightWidth(), Button<TCustomize>()->CalculateWidth() + 8);
  EXPECT_EQ(Buttons->GetHeight(), Button<TCustomize>()->CalculateHeight() + 8);
  FilterCity("Xian");
  Buttons = Box()->ButtonsViewInfo();
  TClose* Close = Button<TClose>();
  TActivate* Activate = Button<TActivate>();
  TCustomize* Customize = Button<TCustomize>();
  EXPECT_EQ(Buttons->GetWidth(false), Close->CalculateWidth() + Activate->CalculateWidth() + 12);
  EXPECT_EQ(Buttons->LeftWidth(), Buttons->GetWidth(false));
  EXPECT_EQ(Buttons->GetWidth(true), Customize->CalculateWidth() + 8);
  EXPECT_EQ(Buttons->GetHeight(),
            std::max({Close->CalculateHeight(), Activate->CalculateHeight(), Customize->CalculateHeight()}) + 8);
  const TRect Content = Box()->GetContentBounds();
  EXPECT_EQ(Box()->GetTextAreaBounds().Left, Content.Left + 2 + Buttons->LeftWidth() + 3);
  EXPECT_EQ(Box()->GetTextAreaBounds().Right, Content.Right - 2 - Buttons->RightWidth() - 3);
  // Each button centred down the box.
  for (TcxCustomGridFilterButtonViewInfo* B : {static_cast<TcxCustomGridFilterButtonViewInfo*>(Close),
                                                static_cast<TcxCustomGridFilterButtonViewInfo*>(Activate),
                                                static_cast<TcxCustomGridFilterButtonViewInfo*>(Customize)})
    EXPECT_EQ(B->Bounds.Top, (Box()->Bounds.Top + Box()->Bounds.Bottom - B->Height() + 1) / 2);
  // The buttons' hit test finds the button under the point and nothing beside them.
  const TRect Text = Box()->GetTextAreaBounds();
  EXPECT_EQ(Buttons->GetHitTest({(Text.Left + Text.Right) / 2, (Text.Top + Text.Bottom) / 2}), nullptr);
  TcxCustomGridHitTest* OnCustomize =
      Buttons->GetHitTest({(Customize->Bounds.Left + Customize->Bounds.Right) / 2, Customize->Bounds.Top + 2});
  ASSERT_NE(OnCustomize, nullptr);
  EXPECT_EQ(OnCustomize->ViewInfo, Customize);
  // Another close button joins the left side after the check box.
  TcxCustomGridFilterButtonViewInfo* Extra = Buttons->AddItem(TClose::StaticClass());
  ASSERT_EQ(Buttons->Count(), 4);
  EXPECT_EQ(Buttons->Items(3), Extra);
  EXPECT_EQ(Extra->ClassType(), TClose::StaticClass());
  EXPECT_EQ(Extra->ButtonsViewInfo(), Buttons);
  Buttons->Calculate(Box()->Bounds);
  EXPECT_EQ(Extra->Bounds.Left, Activate->Bounds.Right + 4);
  EXPECT_EQ(Buttons->LeftWidth(), 2 * Close->CalculateWidth() + Activate->CalculateWidth() + 16);
  // Without the builder and without a filter no button is shown: the box is as high as its text.
  View->Filtering()->SetCustomizeDialog(false);
  Filter()->Clear();
  H.RunUntilIdle();
  ASSERT_TRUE(Box()->IsVisible());
  EXPECT_EQ(Box()->ButtonsViewInfo()->GetHeight(), 0);
  EXPECT_EQ(Box()->ButtonsViewInfo()->GetWidth(true), 0);
  TcxViewParams Params;
  Box()->GetViewParams(Params);
  if (Params.Font) Info()->Canvas()->SetFont(Params.Font);
  EXPECT_EQ(Box()->Height(), Info()->Canvas()->TextHeight("Qq") + 10);
}

// The box and its buttons are painted before what lies around them and take themselves out
// of the clip region, so that nothing painted later covers them. Each draws inside its own
// bounds only.
TEST_F(FilterBoxTest, ThePaintedBoxAndButtonsLeaveTheClip) {
  FilterCity("Xian");
  struct Case {
    const char* Name;
    TcxCustomGridCellViewInfo* ViewInfo;
    TMakePainter Make;
  } Cases[] = {{"close", Button<TClose>(), &MakePainter<TcxGridFilterCloseButtonPainter>},
               {"activate", Button<TActivate>(), &MakePainter<TcxGridFilterActivateButtonPainter>},
               {"customize", Button<TCustomize>(), &MakePainter<TcxGridFilterCustomizeButtonPainter>},
               {"box", Box(), &MakePainter<TcxGridFilterPainter>}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPainted P = PaintOnBitmap(C.ViewInfo, C.Make);
    EXPECT_TRUE(P.ClipLeftOut);
    EXPECT_GT(P.Inside, 0);
    EXPECT_EQ(P.Outside, 0);
  }
}

}  // namespace

#include <map>

#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxListBox.h"

namespace {

class FilterDropDownTest : public FilterBoxTest {
protected:
  TcxGridColumnHeaderViewInfo* Header(int AColumn) const {
    return Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn));
  }
  TcxGridFilterPopup* Popup() const { return View->Controller()->FilterPopup(); }
  void OpenDropDown(int AColumn) {
    TcxGridColumnHeaderViewInfo* H0 = Header(AColumn);
    ASSERT_NE(H0, nullptr);
    ASSERT_TRUE(H0->GetHasFilterButton());
    H.Advance(1000);
    H.Click(CenterOf(H0->FilterButtonBounds()));
    H.RunUntilIdle();
    ASSERT_TRUE(Popup()->IsVisible());
  }
  std::vector<String> Entries() const {
    std::vector<String> Out;
    for (int I = 0; I < Popup()->ListBox()->Count(); ++I) Out.push_back(Popup()->ListBox()->Items()->Strings(I));
    return Out;
  }
  void ClickEntry(const String& AText, TMouseButton AButton = mbLeft) {
    for (int I = 0; I < Popup()->ListBox()->Count(); ++I)
      if (Popup()->ListBox()->Items()->Strings(I) == AText) {
        TcxInnerListBox* Inner = Popup()->ListBox()->InnerListBox();
        TRect R = Inner->ItemRect(I);
        H.Click(Inner->ClientToScreen({R.Left + 10, (R.Top + R.Bottom) / 2}), AButton);
        H.RunUntilIdle();
        return;
      }
    FAIL() << "no entry " << AText;
  }
};

// The header's filter button lights up under the mouse, in any look that draws a lit
// button, and goes out when the mouse moves on to the header's caption.
TEST_F(FilterDropDownTest, TheHeaderFilterButtonIsLitUnderTheMouse) {
  SetThemeActive(true);
  Grid->LookAndFeel()->SetNativeStyle(true);
  H.RunUntilIdle();
  auto Picture = [this] {
    H.RunUntilIdle();
    return PixelsOf(Header(2)->FilterButtonBounds());
  };
  const TRect Caption = Header(2)->GetTextAreaBounds();
  H.MoveTo(ScreenOf({Caption.Left + 2, (Caption.Top + Caption.Bottom) / 2}));
  const auto Cold = Picture();
  EXPECT_FALSE(View->Controller()->IsFilterButtonHot(View->Columns(2), cckHeader));
  H.MoveTo(CenterOf(Header(2)->FilterButtonBounds()));
  H.RunUntilIdle();
  const auto Lit = Picture();
  EXPECT_TRUE(View->Controller()->IsFilterButtonHot(View->Columns(2), cckHeader));
  EXPECT_NE(Lit, Cold);
  SavePng("filter-header-button-hot");
  H.MoveTo(ScreenOf({Caption.Left + 2, (Caption.Top + Caption.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsFilterButtonHot(View->Columns(2), cckHeader));
  EXPECT_EQ(Picture(), Cold);
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

TEST_F(FilterDropDownTest, TheHeaderButtonDropsTheValuesAndAClickFiltersByOne) {
  OpenDropDown(2);
  EXPECT_EQ(Popup()->OwnerButton(), Header(2)->FilterButton());
  EXPECT_EQ(Entries(), (std::vector<String>{"(All)", "(Custom...)", "Beijing", "Guilin", "Lhasa", "Xian"}));
  EXPECT_EQ(Popup()->ListBox()->ItemIndex(), -1);  // no condition on the column yet
  // Its right edge at the header cell's right edge, at least as wide as the cell.
  TRect Cell = Header(2)->Bounds;
  TRect P = Popup()->BoundsRect();
  EXPECT_EQ(P.Right, ScreenOf({Cell.Right, 0}).X);
  EXPECT_GE(P.Width(), Cell.Width());
  SavePng("filter-dropdown");
  ClickEntry("Lhasa");
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(CellText(0, 2), "Lhasa");
  EXPECT_TRUE(Box()->IsVisible());
  // Opened again, the list marks the value; a different value replaces the condition.
  OpenDropDown(2);
  EXPECT_EQ(Entries()[size_t(Popup()->ListBox()->ItemIndex())], "Lhasa");
  ClickEntry("Xian");
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(CellText(0, 2), "Xian");
  // "(All)" drops the column's condition.
  OpenDropDown(2);
  ClickEntry("(All)");
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
}

// The entry under the mouse is the list's current entry, so that Enter takes what the
// operator points at; outside the entries the current one stays.
TEST_F(FilterDropDownTest, TheDropDownIsFramedAllRoundWithTheListFillingTheInside) {
  // The standard look frames the drop-down with one line; opened twice, the list keeps its
  // place inside the frame.
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    OpenDropDown(2);
    ASSERT_EQ(Popup()->BorderStyle(), pfsSingle);
    const TRect P = Popup()->BoundsRect();
    EXPECT_EQ(Popup()->ListBox()->BoundsRect(), Rect(1, 1, P.Width() - 1, P.Height() - 1));
    const std::uint32_t Frame = ColorToRGB(Popup()->FrameLineColor()) & 0xFFFFFF;
    const int MidX = (P.Left + P.Right) / 2, MidY = (P.Top + P.Bottom) / 2;
    for (TPoint At : {TPoint{MidX, P.Top}, TPoint{MidX, P.Bottom - 1}, TPoint{P.Left, MidY}, TPoint{P.Right - 1, MidY},
                      TPoint{P.Left, P.Top}, TPoint{P.Right - 1, P.Bottom - 1}})
      EXPECT_EQ(H.Pixel(At) & 0xFFFFFF, Frame) << At.X << "," << At.Y;
    Popup()->ClosePopup();
    H.RunUntilIdle();
  }
}

TEST_F(FilterDropDownTest, TheEntryUnderTheMouseBecomesTheCurrentOne) {
  OpenDropDown(2);
  TcxInnerListBox* Inner = Popup()->ListBox()->InnerListBox();
  auto PointAt = [&](int AIndex) {
    TRect R = Inner->ItemRect(AIndex);
    return Inner->ClientToScreen({R.Left + 10, (R.Top + R.Bottom) / 2});
  };
  ASSERT_EQ(Entries()[3], "Guilin");
  H.MoveTo(PointAt(3));
  H.RunUntilIdle();
  EXPECT_EQ(Popup()->ListBox()->ItemIndex(), 3);
  H.MoveTo(PointAt(5));
  H.RunUntilIdle();
  EXPECT_EQ(Popup()->ListBox()->ItemIndex(), 5);
  EXPECT_TRUE(Popup()->IsVisible());  // pointing chooses nothing yet
  EXPECT_TRUE(Filter()->IsEmpty());
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(CellText(0, 2), "Xian");
}

// A header offers its filter button only when the column's editor can filter its values.
TEST_F(FilterDropDownTest, OnlyAColumnWhoseEditorFiltersHasTheButton) {
  const struct {
    const char* Properties;
    bool Button;
  } Cases[] = {{"TcxTextEditProperties", true}, {"TcxBlobEditProperties", false}, {"TcxImageProperties", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Properties);
    View->Columns(1)->SetPropertiesClassName(C.Properties);
    ASSERT_NE(View->Columns(1)->GetProperties(), nullptr);
    View->LayoutChanged();
    H.RunUntilIdle();
    EXPECT_EQ(Header(1)->GetHasFilterButton(), C.Button);
    EXPECT_EQ(IsRectEmpty(Header(1)->FilterButtonBounds()), !C.Button);
  }
}

// The list speaks the grid's font, and its rows are as high as that font's line.
TEST_F(FilterDropDownTest, TheListTakesTheGridsFontAndItsLineHeight) {
  Grid->Font()->SetSize(Grid->Font()->Size() + 8);
  H.RunUntilIdle();
  OpenDropDown(2);
  TcxListBox* List = Popup()->ListBox();
  EXPECT_EQ(List->Font()->Size(), Grid->Font()->Size());
  EXPECT_EQ(List->InnerListBox()->Font()->Size(), Grid->Font()->Size());
  TcxCanvas* Canvas = cxEditMeasureCanvas();
  Canvas->SetFont(Grid->Font());
  EXPECT_EQ(List->InnerListBox()->ItemHeight(), Canvas->TextHeight("Qq"));
  EXPECT_EQ(List->Height(), List->Count() * Canvas->TextHeight("Qq"));
}

// The list draws its entries itself, each line filled and its text two pixels in; closed, it
// keeps none of the values it showed.
TEST_F(FilterDropDownTest, TheListDrawsItsOwnEntriesAndIsEmptiedWhenItCloses) {
  OpenDropDown(2);
  TcxListBox* List = Popup()->ListBox();
  EXPECT_EQ(List->ListStyle(), lbOwnerDrawFixed);
  ASSERT_GT(List->Count(), 2);
  TcxInnerListBox* Inner = List->InnerListBox();
  const TRect Item = Inner->ItemRect(0);  // "(All)", neither current nor focused
  const TPoint Origin = Inner->ClientToScreen({Item.Left, Item.Top});
  const TRect OnScreen = Rect(Origin.X, Origin.Y, Origin.X + Item.Width(), Origin.Y + Item.Height());
  const std::uint32_t Back = H.Pixel({OnScreen.Right - 1, OnScreen.Top});
  int FirstInk = -1;
  for (int X = OnScreen.Left; X < OnScreen.Right && FirstInk < 0; ++X)
    for (int Y = OnScreen.Top; Y < OnScreen.Bottom; ++Y)
      if (H.Pixel({X, Y}) != Back) {
        FirstInk = X - OnScreen.Left;
        break;
      }
  EXPECT_GE(FirstInk, 2);
  EXPECT_LE(FirstInk, 4);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  ASSERT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(List->Count(), 0);
}

// An entry of the user's kind that the column's OnGetFilterValues adds goes to the
// column's OnUserFiltering with its value and text; the filter is switched on.
TEST_F(FilterDropDownTest, AnEntryOfTheUsersKindGoesToOnUserFiltering) {
  TcxGridColumn* City = View->Columns(2);
  City->OnGetFilterValues = [](TcxCustomGridTableItem*, TcxDataFilterValueList* AValueList) {
    AValueList->Add(fvkUser, Variant(String("south")), "The south", false);
  };
  std::vector<std::pair<String, String>> Chosen;
  City->OnUserFiltering = [&](TcxGridColumn* Sender, const Variant& AValue, const String& ADisplayText) {
    EXPECT_EQ(Sender, City);
    Chosen.push_back({AValue.AsString(), ADisplayText});
  };
  OpenDropDown(2);
  std::vector<String> Shown = Entries();
  ASSERT_NE(std::find(Shown.begin(), Shown.end(), "The south"), Shown.end());
  ClickEntry("The south");
  EXPECT_EQ(Chosen, (std::vector<std::pair<String, String>>{{"south", "The south"}}));
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);  // the handler set no condition
}

// Releasing any mouse button over an entry chooses it, as the left one does.
TEST_F(FilterDropDownTest, AnyButtonReleasedOverAnEntryChoosesIt) {
  for (TMouseButton Button : {mbRight, mbMiddle}) {
    SCOPED_TRACE(Button == mbRight ? "right" : "middle");
    Filter()->Clear();
    H.RunUntilIdle();
    OpenDropDown(2);
    ClickEntry("Guilin", Button);
    EXPECT_FALSE(Popup()->IsVisible());
    EXPECT_TRUE(Filter()->Active());
    const int Count = View->ViewData()->RecordCount();
    ASSERT_GT(Count, 0);
    ASSERT_LT(Count, 8);
    for (int R = 0; R < Count; ++R) EXPECT_EQ(CellText(R, 2), "Guilin");
  }
}

TEST_F(FilterDropDownTest, KeysChooseOrCloseAndCustomAsksTheFilterDialog) {
  OpenDropDown(2);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_TRUE(Filter()->IsEmpty());
  OpenDropDown(2);
  Popup()->ListBox()->SetItemIndex(2);  // Beijing
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(CellText(1, 2), "Beijing");
  TcxCustomGridTableItem* Asked = nullptr;
  const TcxGridFilterCustomizeDialogProc Installed = GetGridFilterCustomizeDialogProc();
  SetGridFilterCustomizeDialogProc([&](TcxCustomGridTableView*, TcxCustomGridTableItem* AItem) {
    Asked = AItem;
    return true;
  });
  OpenDropDown(2);
  ClickEntry("(Custom...)");
  SetGridFilterCustomizeDialogProc(Installed);
  EXPECT_EQ(Asked, View->Columns(2));
  // A column that may not filter has no button.
  View->Columns(1)->Options().Filtering = false;
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_FALSE(Header(1)->GetHasFilterButton());
  EXPECT_TRUE(IsRectEmpty(Header(1)->FilterButtonBounds()));
}

// The drop-down belongs to its column's filter button: when the column goes while the list
// is open, the list closes, and nothing chosen afterwards reaches the column that is gone.
TEST_F(FilterDropDownTest, TheDropDownClosesWhenItsColumnGoes) {
  OpenDropDown(2);
  Popup()->ListBox()->SetItemIndex(2);  // Beijing
  TcxGridColumn* City = View->Columns(2);
  View->RemoveItem(City);
  std::unique_ptr<TcxGridColumn> TakenOut(City);  // a column of no form: the test's now
  H.RunUntilIdle();
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(Popup()->OwnerButton(), nullptr);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_TRUE(Filter()->IsEmpty());
  // Another column's list opens as before.
  OpenDropDown(1);
  EXPECT_EQ(Popup()->OwnerButton(), Header(1)->FilterButton());
}

// The list belongs to the filter button that dropped it: PopupFor makes that button its
// owner and hangs the list under it, right-aligned with the button's cell. Taking the owner
// away closes a shown list; so does a new layout, whose cells are new, and nothing chosen
// afterwards reaches the column.
TEST_F(FilterDropDownTest, TheButtonThatDropsTheListOwnsIt) {
  TcxGridColumnHeaderViewInfo* PriceCell = Header(3);
  TcxGridColumnHeaderFilterButtonViewInfo* Price = PriceCell->FilterButton();
  ASSERT_NE(Price, nullptr);
  EXPECT_EQ(Price->ColumnHeaderViewInfo(), PriceCell);
  bool Shown = false;
  // While the list's own loop runs: shown under its owner; the same owner again or another
  // one keeps it open, none closes it and ends the loop.
  H.Then([&] {
    Shown = Popup()->IsVisible();
    EXPECT_EQ(Popup()->OwnerButton(), Price);
    const TRect Button = Price->Bounds;
    EXPECT_EQ(Button, PriceCell->FilterButtonBounds());
    EXPECT_EQ(Popup()->OwnerRect(), Rect(PriceCell->Bounds.Left, Button.Top, PriceCell->Bounds.Right, Button.Bottom));
    EXPECT_EQ(Popup()->BoundsRect().Right, ScreenOf({PriceCell->Bounds.Right, 0}).X);
    EXPECT_EQ(Entries().front(), "(All)");
    Popup()->SetOwnerButton(Price);
    EXPECT_TRUE(Popup()->IsVisible());
    Popup()->SetOwnerButton(Header(1)->FilterButton());
    EXPECT_TRUE(Popup()->IsVisible());
    EXPECT_EQ(Popup()->OwnerButton(), Header(1)->FilterButton());
    Popup()->SetOwnerButton(nullptr);
  });
  Popup()->PopupFor(Price);
  EXPECT_TRUE(Shown);
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(Popup()->OwnerButton(), nullptr);
  // A closed list keeps its owner until the cell goes.
  OpenDropDown(2);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(Popup()->OwnerButton(), Header(2)->FilterButton());
  OpenDropDown(2);
  View->Columns(0)->SetWidth(View->Columns(0)->Width() + 10);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup()->IsVisible());
  EXPECT_EQ(Popup()->OwnerButton(), nullptr);
  Popup()->ApplyValue(2);
  H.RunUntilIdle();
  EXPECT_TRUE(Filter()->IsEmpty());
}

// The open list holds the keyboard, yet the view under it still looks focused: the focused
// row keeps its focused colours instead of turning to the inactive ones.
TEST_F(FilterDropDownTest, TheViewStaysFocusedWhileItsDropDownIsOpen) {
  Site()->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(View->IsControlFocused());
  // A patch of the focused row's Name cell, right of its text and away from the list.
  const TRect Cell = RowOf(0)->Cells(1)->Bounds;
  const int Mid = (Cell.Top + Cell.Bottom) / 2;
  const TRect Patch = Rect(Cell.Right - 8, Mid - 1, Cell.Right - 4, Mid + 2);
  const auto Focused = PixelsOf(Patch);
  OpenDropDown(3);
  ASSERT_FALSE(Site()->Focused());  // the list has the keyboard
  EXPECT_TRUE(View->IsControlFocused());
  EXPECT_EQ(PixelsOf(Patch), Focused);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_TRUE(View->IsControlFocused());
}

TEST_F(FilterDropDownTest, ALongListShowsMaxDropDownCountRowsAndScrolls) {
  View->Filtering()->SetMaxDropDownCount(3);
  OpenDropDown(1);  // eight names
  EXPECT_EQ(Popup()->ListBox()->Count(), 10);
  int ItemHeight = Popup()->ListBox()->InnerListBox()->ItemHeight();
  EXPECT_EQ(Popup()->ListBox()->Height(), 3 * ItemHeight);
  EXPECT_GE(Popup()->ListBox()->Width() + Popup()->GetHorzBorderWidth(), Header(1)->Bounds.Width());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  View->Filtering()->SetMaxDropDownCount(0);  // no limit
  OpenDropDown(1);
  EXPECT_EQ(Popup()->ListBox()->Height(), 10 * ItemHeight);
}

// DropDownWidth sets the room for the texts; a list that scrolls gets its scroll bar beside
// that room, as beside the widest text.
TEST_F(FilterDropDownTest, DropDownWidthIsTheRoomForTheTextsBesideAnyScrollBar) {
  const int Room = Header(1)->Bounds.Width() + 200;
  View->Filtering()->SetDropDownWidth(Room);
  struct Case {
    const char* What;
    int MaxDropDownCount;
    int Width;
  } Cases[] = {
      {"every entry fits", 0, Room},
      {"three rows of ten scroll", 3, Room + GetSystemMetrics(SM_CXVSCROLL)},
  };
  for (const Case& C : Cases) {
    View->Filtering()->SetMaxDropDownCount(C.MaxDropDownCount);
    OpenDropDown(1);
    EXPECT_EQ(Popup()->ListBox()->Width(), C.Width) << C.What;
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  }
}

TEST_F(FilterDropDownTest, TheColumnNamesItsFilterValuesAndTheFilterKeepsThoseNames) {
  // The operator reads the cities by their Chinese names; the data keeps the English ones.
  static const std::map<String, String> Names = {
      {"Beijing", "北京"}, {"Xian", "西安"}, {"Guilin", "桂林"}, {"Lhasa", "拉萨"}};
  std::vector<String> SpecialTexts;
  View->Columns(2)->OnGetFilterDisplayText = [&](TcxCustomGridTableItem* Sender, const Variant& AValue,
                                                String& ADisplayText) {
    EXPECT_EQ(Sender, View->Columns(2));
    if (AValue.IsNull()) {
      SpecialTexts.push_back(ADisplayText);
      return;
    }
    auto It = Names.find(VarToStr(AValue));
    ASSERT_NE(It, Names.end()) << VarToStr(AValue);
    EXPECT_EQ(ADisplayText, It->first);  // the value's own text comes in
    ADisplayText = It->second;
  };
  OpenDropDown(2);
  EXPECT_EQ(Entries(), (std::vector<String>{"(All)", "(Custom...)", "北京", "桂林", "拉萨", "西安"}));
  // The special entries pass through the handler as well, with no value.
  EXPECT_EQ(SpecialTexts, (std::vector<String>{"(All)", "(Custom...)"}));
  // The drop-down keeps the texts it shows beside the value list, entry for entry.
  for (int I = 0; I < Popup()->ValueTexts()->Count(); ++I)
    EXPECT_EQ(Popup()->ValueTexts()->Strings(I), Entries()[size_t(I)]);
  SavePng("filter-dropdown-named-values");
  ClickEntry("拉萨");
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(CellText(0, 2), "Lhasa");
  // The condition compares with the value and shows the operator's name for it.
  TcxFilterCriteriaItem* Condition = Filter()->FindItemByItemLink(View->Columns(2));
  ASSERT_NE(Condition, nullptr);
  EXPECT_EQ(VarToStr(Condition->Value()), "Lhasa");
  EXPECT_EQ(Condition->DisplayValue(), "拉萨");
  EXPECT_NE(Box()->GetText().find("拉萨"), String::npos) << Box()->GetText();
  EXPECT_EQ(Box()->GetText().find("Lhasa"), String::npos) << Box()->GetText();
  SavePng("filter-box-named-value");
  // Opened again, the list marks the entry of the condition's value.
  OpenDropDown(2);
  ASSERT_GE(Popup()->ListBox()->ItemIndex(), 0);
  EXPECT_EQ(Entries()[size_t(Popup()->ListBox()->ItemIndex())], "拉萨");
  // "(Blanks)" is named through the handler too, with its empty value.
  SpecialTexts.clear();
  Popup()->ApplyValue(-1);
  View->Columns(2)->DataBinding()->AddToFilter(nullptr, fokEqual, Null(), "blank", true);
  EXPECT_EQ(SpecialTexts, (std::vector<String>{"blank"}));
}

// The strings of a column's filter values come one for each entry of the value list, in its
// order, named as the column names them, and each carries its entry as its object; what the
// strings held before is gone.
TEST_F(FilterDropDownTest, EachFilterStringCarriesItsValueEntry) {
  View->Columns(2)->OnGetFilterDisplayText = [](TcxCustomGridTableItem*, const Variant& AValue, String& AText) {
    if (VarToStr(AValue) == "Xian") AText = "西安";
  };
  std::unique_ptr<TcxDataFilterValueList> Values = Filter()->CreateDataValueList();
  TStringList Strings;
  Strings.Add("left over");
  View->Columns(2)->DataBinding()->GetFilterStrings(&Strings, Values.get());
  ASSERT_EQ(Strings.Count(), Values->Count());
  ASSERT_EQ(Strings.Count(), 6);  // (All), (Custom...) and the four cities
  for (int I = 0; I < Strings.Count(); ++I) {
    SCOPED_TRACE(I);
    ASSERT_NE(Strings.Objects(I), nullptr);
    EXPECT_EQ(static_cast<const void*>(Strings.Objects(I)), static_cast<const void*>(&Values->Items(I)));
  }
  EXPECT_EQ(Strings.Strings(2), "Beijing");
  EXPECT_EQ(Strings.Strings(5), "西安");
  EXPECT_EQ(VarToStr(Values->Items(5).Value), "Xian");
  View->Columns(2)->OnGetFilterDisplayText = nullptr;
}

TEST_F(FilterDropDownTest, TheBindingAddsAndDropsTheConditionsOfItsItem) {
  TcxGridItemDataBinding* Binding = View->Columns(2)->DataBinding();
  TcxGridItemDataBinding* Other = View->Columns(1)->DataBinding();
  // The text the binding makes reaches the item's handler, which may rename it.
  String Incoming;
  View->Columns(2)->OnGetFilterDisplayText = [&](TcxCustomGridTableItem*, const Variant&, String& ADisplayText) {
    Incoming = ADisplayText;
    if (ADisplayText == "Guilin") ADisplayText = "桂林";
  };
  struct Case {
    const char* Name;
    Variant Value;
    String Text;
    String Incoming;
    String Stored;
  };
  const Case Cases[] = {
      {"a given text stays", Variant(String("Xian")), "西安", "西安", "西安"},
      {"no text: the value's text", Variant(String("Xian")), "", "Xian", "Xian"},
      {"the handler renames", Variant(String("Guilin")), "", "Guilin", "桂林"},
      // The filter names a comparison with an empty value by its own word.
      {"no text and no value: no text", Null(), "", "", "blank"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Filter()->Clear();
    Incoming = "-";
    TcxFilterCriteriaItem* Item = Binding->AddToFilter(nullptr, fokEqual, C.Value, C.Text, true);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Incoming, C.Incoming);
    EXPECT_EQ(Item->DisplayValue(), C.Stored);
    EXPECT_TRUE(Binding->Filtered());
  }
  View->Columns(2)->OnGetFilterDisplayText = nullptr;
  // Replacing drops the item's earlier conditions only; adding without keeps them.
  Filter()->Clear();
  Other->AddToFilter(nullptr, fokEqual, Variant(String("Tour 1")), "", false);
  Binding->AddToFilter(nullptr, fokEqual, Variant(String("Xian")), "", false);
  Binding->AddToFilter(nullptr, fokEqual, Variant(String("Lhasa")), "", false);
  EXPECT_EQ(Filter()->Root()->GetCount(), 3);
  Binding->AddToFilter(nullptr, fokEqual, Variant(String("Guilin")), "", true);
  EXPECT_EQ(Filter()->Root()->GetCount(), 2);
  // Filtered set to true changes nothing; to false the item's conditions go, the others stay.
  const String Before = Filter()->FilterText();
  Binding->SetFiltered(true);
  EXPECT_EQ(Filter()->FilterText(), Before);
  Binding->SetFiltered(false);
  EXPECT_FALSE(Binding->Filtered());
  EXPECT_TRUE(Other->Filtered());
  EXPECT_EQ(Filter()->Root()->GetCount(), 1);
  // The item answers for its binding.
  TcxCustomGridTableItem* OtherItem = View->Columns(1);
  ASSERT_EQ(OtherItem->DataBinding(), Other);
  EXPECT_TRUE(OtherItem->Filtered());
  EXPECT_FALSE(View->Columns(2)->Filtered());
  OtherItem->SetFiltered(true);
  EXPECT_EQ(Filter()->Root()->GetCount(), 1);
  OtherItem->SetFiltered(false);
  EXPECT_FALSE(OtherItem->Filtered());
  EXPECT_EQ(Filter()->Root()->GetCount(), 0);
}

}  // namespace
