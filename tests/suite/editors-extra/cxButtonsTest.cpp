// The button: glyph counts and state images, the layout of glyph and caption, the shared glyph
// lists, the per-state colours, clicks by mouse and by Space, hot tracking, the two drop-down
// kinds, and who draws the button.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors-extra/cxButtons.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// A bitmap of images side by side, each a square of its colour inside a two-pixel olive
// frame (the bottom-left pixel is the transparent colour).
std::unique_ptr<TBitmap> Squares(int Width, int Height, const std::vector<TColor>& Colours) {
  auto b = std::make_unique<TBitmap>(Width, Height);
  b->Canvas()->Brush()->SetColor(clOlive);
  b->Canvas()->FillRect(Rect(0, 0, Width, Height));
  const int w = Colours.empty() ? Width : Width / int(Colours.size());
  for (int i = 0; i < int(Colours.size()); ++i) {
    b->Canvas()->Brush()->SetColor(Colours[i]);
    b->Canvas()->FillRect(Rect(i * w + 2, 2, (i + 1) * w - 2, Height - 2));
  }
  return b;
}

TEST(ButtonGlyph, NumGlyphsFollowsTheBitmapShape) {
  struct Case {
    int Width, Height, Before, Expected;
  };
  const Case cases[] = {{64, 16, 1, 4}, {80, 16, 2, 1}, {50, 16, 2, 2}, {32, 16, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    TcxButtonGlyph g;
    g.SetNumGlyphs(c.Before);
    auto b = Squares(c.Width, c.Height, {clRed});
    g.SetGlyph(b.get());
    EXPECT_EQ(g.NumGlyphs(), c.Expected);
  }
  TcxButtonGlyph g;
  g.SetNumGlyphs(9);
  EXPECT_EQ(g.NumGlyphs(), 4);
  g.SetNumGlyphs(0);
  EXPECT_EQ(g.NumGlyphs(), 4);
}

TEST(ButtonGlyph, StateImagesTakeTheirSourceImage) {
  THarness H;
  struct Case {
    int NumGlyphs;
    TcxButtonState State;
    TColor Expected;
  };
  // Images: 0 red (up), 1 green (disabled), 2 blue (down), 3 yellow.
  const Case cases[] = {
      {2, cxbsPressed, clRed},   {3, cxbsPressed, clBlue},     {4, cxbsNormal, clRed},
      {4, cxbsHot, clRed},       {2, cxbsDisabled, clLime},    {4, cxbsDefault, clRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.NumGlyphs << " " << int(c.State));
    TcxButtonGlyph g;
    std::vector<TColor> colours{clRed, clLime, clBlue, clYellow};
    colours.resize(c.NumGlyphs);
    auto b = Squares(16 * c.NumGlyphs, 16, colours);
    g.SetGlyph(b.get());
    const int index = g.MakeStateImage(c.State);
    ASSERT_GE(index, 0);
    EXPECT_EQ(g.MakeStateImage(c.State), index);  // cached
    TBitmap out;
    g.GlyphList()->GetBitmap(index, &out);
    EXPECT_EQ(ColorToRGB(out.Canvas()->Pixels(8, 8)), ColorToRGB(c.Expected));
  }
  // A single image greys out by embossing: the shape in the shadow colour.
  TcxButtonGlyph g;
  auto b = Squares(16, 16, {});
  b->Canvas()->Brush()->SetColor(clBlack);
  b->Canvas()->FillRect(Rect(4, 4, 12, 12));
  g.SetGlyph(b.get());
  TBitmap out;
  const int disabled = g.MakeStateImage(cxbsDisabled);
  g.GlyphList()->GetBitmap(disabled, &out);
  EXPECT_EQ(ColorToRGB(out.Canvas()->Pixels(6, 6)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(out.Canvas()->Pixels(12, 12)), ColorToRGB(clBtnHighlight));
  TcxButtonGlyph empty;
  EXPECT_EQ(empty.MakeStateImage(cxbsNormal), -1);
}

TEST(ButtonGlyph, ButtonsOfOneGlyphSizeShareAListThatGoesWithTheLast) {
  THarness H;
  auto red = Squares(16, 16, {clRed});
  auto blue = Squares(16, 16, {clBlue});
  auto big = Squares(24, 24, {clBlue});
  {
    TcxButton a, b, c;
    a.SetGlyph(red.get());
    b.SetGlyph(blue.get());
    c.SetGlyph(big.get());
    a.GlyphObject()->MakeStateImage(cxbsNormal);
    b.GlyphObject()->MakeStateImage(cxbsNormal);
    c.GlyphObject()->MakeStateImage(cxbsNormal);
    EXPECT_EQ(a.GlyphObject()->GlyphList(), b.GlyphObject()->GlyphList());
    EXPECT_NE(a.GlyphObject()->GlyphList(), c.GlyphObject()->GlyphList());
    ASSERT_NE(GlyphCache(), nullptr);
    EXPECT_EQ(GlyphCache()->Count(), 2);
    EXPECT_EQ(a.GlyphObject()->GlyphList()->UsedCount(), 2);
    // A new bitmap releases the old images; their slot is reused.
    const int old = a.GlyphObject()->MakeStateImage(cxbsNormal);
    a.SetGlyph(blue.get());
    EXPECT_EQ(a.GlyphObject()->MakeStateImage(cxbsNormal), old);
  }
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(ButtonGlyph, LayoutOfGlyphAndCaption) {
  THarness H;
  TBitmap surface(200, 40);
  TCanvas* c = surface.Canvas();
  const TSize text = c->TextExtent("OK");
  const TRect R = Rect(0, 0, 100, 30);
  struct Case {
    const char* Name;
    int GlyphWidth;  // 0: no glyph
    const char* Caption;
    TButtonLayout Layout;
    int Margin, Spacing;
    int GlyphX, GlyphY, TextX;
  };
  const Case cases[] = {
      {"caption only, centred", 0, "OK", blGlyphLeft, -1, -1, 50, 15, (100 - text.cx + 1) / 2},
      {"caption only, default spacing", 0, "OK", blGlyphLeft, -1, 4, 50, 15, (100 - text.cx + 1) / 2},
      {"glyph only: no spacing, centred", 16, "", blGlyphLeft, -1, 4, 42, 7, 58},
      {"glyph left, margin 5", 16, "OK", blGlyphLeft, 5, 4, 5, 7, 25},
      {"glyph right, margin 5", 16, "OK", blGlyphRight, 5, 4, 79, 7, 75 - text.cx},
      {"glyph left, margin 5, spacing spread", 16, "OK", blGlyphLeft, 5, -1, 5, 7,
       21 + (100 - 5 - 16 - text.cx) / 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TcxButtonGlyph g;
    if (k.GlyphWidth) {
      auto b = Squares(k.GlyphWidth, 16, {clRed});
      g.SetGlyph(b.get());
    }
    TPoint gp{50, 15};
    TRect tb;
    g.ComputeLayout(c, R, k.Caption, k.Layout, k.Margin, k.Spacing, gp, tb, false);
    if (k.GlyphWidth) {
      EXPECT_EQ(gp.X, k.GlyphX);
      EXPECT_EQ(gp.Y, k.GlyphY);
    }
    if (*k.Caption) {
      EXPECT_EQ(tb.Left, k.TextX);
    }
  }
  // Right-to-left reading swaps left and right.
  TcxButtonGlyph g;
  auto b = Squares(16, 16, {clRed});
  g.SetGlyph(b.get());
  TPoint gp;
  TRect tb;
  g.ComputeLayout(c, R, "OK", blGlyphLeft, 5, 4, gp, tb, true);
  EXPECT_EQ(gp.X, 79);
  // A caption wider than R stays one line unless it may break between words; its own line
  // breaks always hold.
  const TRect Narrow = Rect(0, 0, 60, 60);
  const int Line = c->TextHeight("Wg");
  const struct {
    const char* Caption;
    bool WordWrap;
    int MinLines, MaxLines;
  } Wraps[] = {{"Book the coach tour", false, 1, 1}, {"Book the coach tour", true, 2, 4}, {"Book\ntour", false, 2, 2}};
  for (const auto& w : Wraps) {
    SCOPED_TRACE(w.Caption);
    g.ComputeLayout(c, Narrow, w.Caption, blGlyphLeft, -1, 4, gp, tb, false, w.WordWrap);
    EXPECT_GE(tb.Height(), w.MinLines * Line);
    EXPECT_LE(tb.Height(), w.MaxLines * Line);
    if (w.WordWrap) {
      EXPECT_LE(tb.Width(), Narrow.Width());
    }
  }
}

TEST(ButtonColors, AssigningAndResetting) {
  THarness H;
  TcxButton b;
  b.Colors()->SetHot(clRed);
  EXPECT_TRUE(b.Colors()->AssignedColors().Contains(cxbsHot));
  b.Colors()->SetHot(clNone);
  EXPECT_EQ(b.Colors()->Hot(), clDefault);
  EXPECT_FALSE(b.Colors()->AssignedColors().Contains(cxbsHot));
  b.Colors()->SetNormal(clBlue);
  b.Colors()->SetAssignedColors({});  // not designing: ignored
  EXPECT_EQ(b.Colors()->Normal(), clBlue);
  TcxButton other;
  other.SetColors(b.Colors());
  EXPECT_EQ(other.Colors()->Normal(), clBlue);
  EXPECT_TRUE(other.Colors()->AssignedColors().Contains(cxbsNormal));
}

class ButtonTest : public ::testing::Test, public TControlTest {
public:
  TcxButton* Button = nullptr;
  int Clicks = 0;
  void SetUp() override {
    Button = Add<TcxButton>(Form.get(), Rect(20, 20, 120, 45));
    Button->SetCaption("Go");
    Button->OnClick = [this](TObject*) { ++Clicks; };
    auto* other = Add<TcxButton>(Form.get(), Rect(20, 60, 120, 85));
    other->SetCaption("Other");
    ShowForm();
  }
};

TEST_F(ButtonTest, ClickByMouseAndBySpace) {
  H.Click(Center(Button));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Button->Focused());
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 2);
  Button->SetEnabled(false);
  H.Click(Center(Button));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Button->DrawState(), cxbsDisabled);
}

TEST_F(ButtonTest, WhoDrawsTheButtonAndWithWhichColour) {
  Button->LookAndFeel()->SetKind(lfStandard);
  Button->Colors()->SetNormal(clRed);
  Button->Colors()->SetDefault(clRed);
  H.RunUntilIdle();
  EXPECT_TRUE(Button->IsSystemDrawn());
  const TPoint inside = Button->ClientToScreen({8, 6});
  EXPECT_NE(H.Pixel(inside), ColorToRGB(clRed));  // the platform draws: colours have no effect
  Button->SetUseSystemPaint(false);
  EXPECT_FALSE(Button->IsSystemDrawn());
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(inside), ColorToRGB(clRed));
  Button->SetUseSystemPaint(true);
  auto glyph = Squares(16, 16, {clBlue});
  Button->SetGlyph(glyph.get());  // a glyph switches system painting off
  EXPECT_FALSE(Button->UseSystemPaint());
  EXPECT_FALSE(Button->IsSystemDrawn());
  H.RunUntilIdle();
  EXPECT_TRUE(AnyPixel(ScreenBounds(Button), ColorToRGB(clBlue)));
}

// The glyph is the button's own bitmap: a picture put into it (assigned, loaded) is what the
// button shows next.
TEST_F(ButtonTest, APictureChangedInTheGlyphIsShown) {
  auto blue = Squares(16, 16, {clBlue});
  Button->SetGlyph(blue.get());
  H.RunUntilIdle();
  ASSERT_TRUE(AnyPixel(ScreenBounds(Button), ColorToRGB(clBlue)));
  auto green = Squares(16, 16, {clGreen});
  Button->Glyph()->Assign(green.get());
  H.RunUntilIdle();
  EXPECT_TRUE(AnyPixel(ScreenBounds(Button), ColorToRGB(clGreen)));
  EXPECT_FALSE(AnyPixel(ScreenBounds(Button), ColorToRGB(clBlue)));
  // Read from a stream, as a file is.
  auto red = Squares(16, 16, {clRed});
  TMemoryStream Stream;
  red->SaveToStream(&Stream);
  Stream.SetPosition(0);
  Button->Glyph()->LoadFromStream(&Stream);
  H.RunUntilIdle();
  EXPECT_TRUE(AnyPixel(ScreenBounds(Button), ColorToRGB(clRed)));
  EXPECT_FALSE(AnyPixel(ScreenBounds(Button), ColorToRGB(clGreen)));
}

// Right-to-left reading mirrors the layout: a glyph laid out on the left sits on the right,
// the margin counted from the right edge, and back again when the reading turns.
TEST_F(ButtonTest, RightToLeftReadingPutsALeftGlyphOnTheRight) {
  auto blue = Squares(16, 16, {clBlue});
  Button->SetGlyph(blue.get());
  Button->SetMargin(5);
  const TRect B = ScreenBounds(Button);
  const TRect LeftHalf = Rect(B.Left, B.Top, (B.Left + B.Right) / 2, B.Bottom);
  const TRect RightHalf = Rect((B.Left + B.Right) / 2, B.Top, B.Right, B.Bottom);
  for (TBiDiMode Mode : {bdRightToLeft, bdLeftToRight}) {
    SCOPED_TRACE(int(Mode));
    Button->SetBiDiMode(Mode);
    Button->Invalidate();
    H.RunUntilIdle();
    const bool Mirrored = Mode == bdRightToLeft;
    EXPECT_EQ(AnyPixel(RightHalf, ColorToRGB(clBlue)), Mirrored);
    EXPECT_EQ(AnyPixel(LeftHalf, ColorToRGB(clBlue)), !Mirrored);
  }
}

TEST_F(ButtonTest, AnActionsImageBecomesAnEmptyGlyph) {
  auto* list = new TActionList(Form.get());
  // Two images: red and blue squares whose olive frames are transparent.
  auto* images = new TImageList(16, 16, Form.get());
  images->AddMasked(Squares(32, 16, {clRed, clBlue}).get(), clOlive);
  list->SetImages(images);
  auto* action = new TAction(Form.get());
  action->SetActionList(list);
  action->SetCaption("Act");
  action->SetImageIndex(1);
  Button->SetAction(action);
  ASSERT_FALSE(Button->Glyph()->Empty());
  EXPECT_EQ(ColorToRGB(Button->Glyph()->Canvas()->Pixels(8, 8)), ColorToRGB(clBlue));
  EXPECT_FALSE(Button->UseSystemPaint());
  // A glyph already there stays; an index outside the list gives none.
  action->SetImageIndex(0);
  EXPECT_EQ(ColorToRGB(Button->Glyph()->Canvas()->Pixels(8, 8)), ColorToRGB(clBlue));
  auto* other = Add<TcxButton>(Form.get(), Rect(140, 60, 240, 85));
  auto* far = new TAction(Form.get());
  far->SetActionList(list);
  far->SetImageIndex(7);
  other->SetAction(far);
  EXPECT_TRUE(other->Glyph()->Empty());
  H.RunUntilIdle();
  EXPECT_TRUE(AnyPixel(ScreenBounds(Button), ColorToRGB(clBlue)));
}

// The caption takes the painter's text colour of the state: under the ultra-flat look a
// pressed button's caption is in the highlight text colour, a disabled one's in the shadow.
TEST_F(ButtonTest, TheCaptionTakesThePaintersTextColourOfTheState) {
  Button->LookAndFeel()->SetKind(lfUltraFlat);
  Button->SetUseSystemPaint(false);
  std::vector<std::pair<TcxButtonState, TColor>> Seen;
  Button->OnGetDrawParams = [&](TcxCustomButton*, TcxButtonState AState, TColor&, TFont* AFont) {
    Seen.emplace_back(AState, AFont->Color());
  };
  H.Press(Center(Button));
  H.RunUntilIdle();
  Button->Repaint();
  H.Release(Center(Button));
  H.RunUntilIdle();
  Button->SetEnabled(false);
  Button->Repaint();
  H.RunUntilIdle();
  bool SawPressed = false, SawDisabled = false;
  for (const auto& [State, Colour] : Seen) {
    if (State == cxbsPressed) {
      SawPressed = true;
      EXPECT_EQ(Colour, TColor(clHighlightText));
    } else if (State == cxbsDisabled) {
      SawDisabled = true;
      EXPECT_EQ(Colour, TColor(clBtnShadow));
    } else {
      EXPECT_EQ(Colour, TColor(clBtnText)) << int(State);
    }
  }
  EXPECT_TRUE(SawPressed);
  EXPECT_TRUE(SawDisabled);
}

TEST_F(ButtonTest, HotTrackingUnderTheUltraFlatLook) {
  Button->LookAndFeel()->SetKind(lfUltraFlat);
  H.MoveTo(Center(Button));
  H.RunUntilIdle();
  EXPECT_TRUE(Button->Hot());
  EXPECT_EQ(Button->DrawState(), cxbsHot);
  H.Press(Center(Button));
  H.RunUntilIdle();
  EXPECT_EQ(Button->DrawState(), cxbsPressed);
  H.Release(Center(Button));
  H.MoveTo({500, 400});
  H.RunUntilIdle();
  H.Advance(200);
  H.RunUntilIdle();
  EXPECT_FALSE(Button->Hot());
  EXPECT_EQ(Button->DrawState(), cxbsDefault);  // focused by the click
  // The standard look does not track.
  Button->LookAndFeel()->SetKind(lfStandard);
  Button->SetUseSystemPaint(false);
  H.MoveTo(Center(Button));
  H.RunUntilIdle();
  EXPECT_FALSE(Button->Hot());
}

// A press dragged off the button and released there leaves it neither hot nor pressed.
TEST_F(ButtonTest, ReleasingAPressOffTheButtonEndsItsHotLook) {
  Button->LookAndFeel()->SetKind(lfUltraFlat);
  H.MoveTo(Center(Button));
  H.RunUntilIdle();
  ASSERT_TRUE(Button->Hot());
  H.Press(Center(Button));
  H.RunUntilIdle();
  const TPoint Off = Form->ClientToScreen({Form->ClientWidth() - 5, Form->ClientHeight() - 5});
  H.MoveTo(Off);
  H.RunUntilIdle();
  H.Release(Off);
  H.RunUntilIdle();
  EXPECT_FALSE(Button->Hot());
  EXPECT_NE(Button->DrawState(), cxbsHot);
}

TEST_F(ButtonTest, DropDownKindOpensItsMenuAndNeverClicks) {
  auto* menu = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  Button->SetDropDownMenu(menu);
  Button->SetKind(cxbkDropDown);
  H.Click(Center(Button));
  H.Then([&] {
    EXPECT_TRUE(Button->MenuShown());
    EXPECT_EQ(Button->DrawState(), cxbsPressed);
    H.Key(VK_ESCAPE);
  });
  H.RunUntilIdle();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Clicks, 0);
  EXPECT_FALSE(Button->MenuShown());
  H.Key(VK_SPACE);  // the keyboard opens it too
  H.Then([&] { H.Key(VK_ESCAPE); });
  H.RunUntilIdle();
  EXPECT_EQ(popups, 2);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, DropDownButtonClicksLeftOfTheArrowAndOpensOnIt) {
  auto* menu = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  Button->SetDropDownMenu(menu);
  Button->SetKind(cxbkDropDownButton);
  H.Click(Button->ClientToScreen({20, 12}));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(popups, 0);
  H.Click(Button->ClientToScreen({Button->Width() - 5, 12}));
  H.Then([&] { H.Key(VK_ESCAPE); });
  H.RunUntilIdle();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Clicks, 1);
  H.Key(VK_DOWN, false, false, true);  // Alt+Down
  H.Then([&] { H.Key(VK_ESCAPE); });
  H.RunUntilIdle();
  EXPECT_EQ(popups, 2);
  // The menu going away leaves no dangling reference.
  delete menu;
  EXPECT_EQ(Button->DropDownMenu(), nullptr);
}

// The press that opens a drop-down menu ends with the menu: the menu takes the mouse, so the
// button never sees that press released. Held on, the button would keep the mouse, be drawn
// pressed after the menu has closed and take the next release for a click of its own.
TEST_F(ButtonTest, ThePressThatOpensTheMenuLeavesTheButtonUpOnceTheMenuCloses) {
  auto* menu = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  struct {
    const char* Name;
    TcxButtonKind Kind;
    bool OnTheArrow;        // pressed on the arrow part, else in the middle
    bool ReleaseInTheMenu;  // released while the menu shows, else only after it closed
  } cases[] = {
      {"drop-down, released in the menu", cxbkDropDown, false, true},
      {"drop-down, held until the menu closed", cxbkDropDown, false, false},
      {"arrow of a drop-down button, released in the menu", cxbkDropDownButton, true, true},
      {"arrow of a drop-down button, held until the menu closed", cxbkDropDownButton, true, false},
  };
  int top = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* button = Add<TcxButton>(Form.get(), Rect(150, top, 250, top + 25));
    top += 40;
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->SetDropDownMenu(menu);
    button->SetKind(c.Kind);
    H.RunUntilIdle();
    const TPoint at = button->ClientToScreen({c.OnTheArrow ? button->Width() - 5 : button->Width() / 2, 12});
    bool shown = false;
    H.Press(at);
    if (c.ReleaseInTheMenu) H.Release(at);
    H.Then([&] {
      shown = button->MenuShown();
      H.Key(VK_ESCAPE);
    });
    H.RunUntilIdle();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(button->MenuShown());
    EXPECT_FALSE(button->Pressed());
    EXPECT_NE(button->DrawState(), cxbsPressed);
    EXPECT_NE(GetCapture(), button->Handle());
    if (!c.ReleaseInTheMenu) {
      H.Release(at);
      H.RunUntilIdle();
      EXPECT_FALSE(button->MenuShown()) << "the release opened the menu again";
      EXPECT_FALSE(button->Pressed());
      EXPECT_NE(button->DrawState(), cxbsPressed);
    }
    EXPECT_EQ(clicks, 0);
    // Whatever a case left open or held goes with its button before the next case.
    if (button->MenuShown()) {
      H.Then([&] { H.Key(VK_ESCAPE); });
      H.RunUntilIdle();
    }
    delete button;
    H.RunUntilIdle();
  }
}

// A drop-down menu that would run off the bottom of the screen opens above the button instead
// of covering it; near the top it opens below.
TEST(ButtonDropDown, MenuOpensAboveWhenTheScreenEndsBelowTheButton) {
  THarness H;
  const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* Name;
    int FormTop;
    bool Above;
  } Cases[] = {{"near the bottom", ScreenH - 60, true}, {"near the top", 40, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Form = MakeTestForm(Rect(100, C.FormTop, 400, C.FormTop + 50));
    auto* Button = new TcxButton(Form.get());
    Button->AfterConstruction();
    Button->SetParent(Form.get());
    Button->SetBounds(20, 10, 100, 25);
    auto* Menu = new TPopupMenu(Form.get());
    for (const char* Caption : {"出发", "返回", "取消"}) {
      auto* Item = new TMenuItem(Menu);
      Item->SetCaption(Caption);
      Menu->Items()->Add(Item);
    }
    Button->SetDropDownMenu(Menu);
    Button->SetKind(cxbkDropDown);
    Form->Show();
    H.RunUntilIdle();
    const TPoint Centre = Button->ClientToScreen({50, 12});
    const TPoint Above = Button->ClientToScreen({50, -10});
    const TPoint Below = Button->ClientToScreen({50, 35});
    HWND AtCentre = 0, AtAbove = 0, AtBelow = 0;
    H.Click(Centre);
    H.Then([&] {
      AtCentre = WindowFromPoint(Centre);
      AtAbove = WindowFromPoint(Above);
      AtBelow = WindowFromPoint(Below);
      H.Key(VK_ESCAPE);
    });
    H.RunUntilIdle();
    // The menu leaves the button itself uncovered and lies on the side there is room for.
    EXPECT_EQ(AtCentre, Button->Handle());
    const HWND MenuWindow = C.Above ? AtAbove : AtBelow;
    EXPECT_NE(MenuWindow, 0u);
    EXPECT_NE(MenuWindow, Form->Handle());
    EXPECT_NE(MenuWindow, Button->Handle());
  }
}

TEST_F(ButtonTest, WordWrapBreaksTheCaptionWhoeverDrawsTheButton) {
  // The rows of the button that hold caption pixels.
  auto inkHeight = [&](TcxButton* b) {
    int first = -1, last = -1;
    for (int y = 3; y < b->Height() - 3; ++y)
      for (int x = 3; x < b->Width() - 3; ++x)
        if (AnyDarkPixel(Bounds(b->ClientToScreen({x, y}).X, b->ClientToScreen({x, y}).Y, 1, 1))) {
          if (first < 0) first = y;
          last = y;
        }
    return first < 0 ? 0 : last - first + 1;
  };
  const int line = CalcTextRect(Button->Font(), "Wg", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
    bool SystemDrawn;
  } cases[] = {{"platform", lfStandard, true}, {"flat painter", lfFlat, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* b = Add<TcxButton>(Form.get(), Rect(150, 100, 230, 170));
    b->SetCaption("Book the coach tour");
    b->LookAndFeel()->SetKind(c.Kind);
    H.RunUntilIdle();
    EXPECT_EQ(b->IsSystemDrawn(), c.SystemDrawn);
    EXPECT_LT(inkHeight(b), line + 2);
    b->SetWordWrap(true);
    H.RunUntilIdle();
    if (!c.SystemDrawn) H.SaveScreen("button_wordwrap.png");
    EXPECT_GT(inkHeight(b), line + 4);  // two lines or more
    delete b;
  }
  // Both the wrap and the dock callback are kept with a form.
  EXPECT_NE(GetPropInfo(TcxButton::StaticClass(), "WordWrap"), nullptr);
  EXPECT_NE(GetPropInfo(TcxButton::StaticClass(), "OnStartDock"), nullptr);
}

TEST_F(ButtonTest, Renders) {
  Button->LookAndFeel()->SetKind(lfFlat);
  auto glyph = Squares(32, 16, {clGreen, clGray});
  Button->SetGlyph(glyph.get());
  auto* b2 = Add<TcxButton>(Form.get(), Rect(140, 20, 260, 45));
  b2->SetCaption("Drop");
  b2->SetKind(cxbkDropDownButton);
  b2->LookAndFeel()->SetKind(lfUltraFlat);
  H.RunUntilIdle();
  H.SaveScreen("buttons.png");
  EXPECT_TRUE(AnyDarkPixel(ScreenBounds(b2)));
  EXPECT_TRUE(AnyPixel(ScreenBounds(Button), ColorToRGB(clGreen)));
}

}  // namespace

namespace {

// A component that pops up as a menu through the suite's own interface; it notes where.
class ScreenPopup : public TComponent, public IcxScreenPopup {
public:
  using TComponent::TComponent;
  std::vector<TPoint> Shown;
  void PopupAt(int X, int Y) override { Shown.push_back({X, Y}); }
};

// Only a popup menu, or a component that pops up as one, is the button's popup menu; it
// shows on a right click where the mouse is, and on a keyboard request at the button's
// top-left corner.
TEST_F(ButtonTest, ThePopupMenuIsAMenuAndShowsWhereAsked) {
  TComponent NoMenu(nullptr);
  Button->SetPopupMenu(&NoMenu);
  EXPECT_EQ(Button->PopupMenu(), nullptr);
  TPopupMenu Menu(nullptr);
  Button->SetPopupMenu(&Menu);
  EXPECT_EQ(Button->PopupMenu(), &Menu);
  // A form names the menu by the same property.
  SetObjectProp(Button, "PopupMenu", &NoMenu);
  EXPECT_EQ(Button->PopupMenu(), nullptr);

  ScreenPopup Popup(nullptr);
  Button->SetPopupMenu(&Popup);
  ASSERT_EQ(Button->PopupMenu(), &Popup);
  const TPoint At = Button->ClientToScreen({30, 10});
  H.Click(At, mbRight);
  H.RunUntilIdle();
  ASSERT_EQ(Popup.Shown.size(), 1u);
  EXPECT_EQ(Popup.Shown[0], At);
  SendMessage(Button->Handle(), WM_CONTEXTMENU, WPARAM(Button->Handle()), LPARAM(-1));
  H.RunUntilIdle();
  ASSERT_EQ(Popup.Shown.size(), 2u);
  EXPECT_EQ(Popup.Shown[1], Button->ClientToScreen({0, 0}));
  EXPECT_EQ(Clicks, 0);
  Button->SetPopupMenu(nullptr);
}

}  // namespace
namespace {

// What the button draws is what its state says: an enabled caption in the (black) button text
// colour, a disabled one embossed, in the (white) highlight colour one pixel right and down
// under the painter's grey disabled text colour.
TEST_F(ButtonTest, ADisabledCaptionIsDrawnEmbossedInTheDisabledColours) {
  Button->SetUseSystemPaint(false);
  Button->SetCaption("OK");
  struct Ink {
    int Text = 0, Highlight = 0;
  };
  auto Look = [&] {
    Button->Repaint();
    H.RunUntilIdle();
    // The text is smoothed: the core of a black stroke stays near black, of a white one near
    // white; the grey button face and a grey caption have neither.
    Ink I;
    for (int Y = 4; Y < Button->Height() - 4; ++Y)
      for (int X = 4; X < Button->Width() - 4; ++X) {
        const std::uint32_t P = H.Pixel(Button->ClientToScreen({X, Y})) & 0xFFFFFF;
        const int C[3] = {int(P & 0xFF), int((P >> 8) & 0xFF), int((P >> 16) & 0xFF)};
        I.Text += C[0] < 0x30 && C[1] < 0x30 && C[2] < 0x30;
        I.Highlight += C[0] > 0xF0 && C[1] > 0xF0 && C[2] > 0xF0;
      }
    return I;
  };
  const Ink Enabled = Look();
  EXPECT_GT(Enabled.Text, 0);
  EXPECT_EQ(Enabled.Highlight, 0);
  Button->SetEnabled(false);
  const Ink Disabled = Look();
  EXPECT_EQ(Disabled.Text, 0) << "the caption keeps the enabled look";
  EXPECT_GT(Disabled.Highlight, 0) << "no embossed highlight under the caption";
}

}  // namespace
