// The navigator: its layout, the enabled state of each button by the data, clicks through the
// window that move, insert, edit, post and delete (with the confirmation), auto-repeat of
// Prior and Next, hints, and the button model's own rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/CursorPictures.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxDBNavigator.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class NavigatorTest : public ::testing::Test, public TControlTest {
public:
  TADODataSet Set;
  TDataSource Source;
  TcxDBNavigator* Nav = nullptr;

  void SetUp() override {
    Set.FieldDefs().Add("Id", ftInteger);
    Set.FieldDefs().Add("Name", ftString, 12);
    Set.CreateDataSet();
    for (int i = 1; i <= 30; ++i) Set.AppendRecord({TDbValue::Integer(i), TDbValue::Text("N" + std::to_string(i))});
    Set.First();
    Source.SetDataSet(&Set);
    Nav = new TcxDBNavigator(Form.get());
    Nav->AfterConstruction();
    Nav->LookAndFeel()->SetKind(lfStandard);
    Nav->SetBounds(10, 10, 15 * 17, 24);
    Nav->SetParent(Form.get());
    Nav->SetDataSource(&Source);
    ShowForm();
  }
  void TearDown() override { Nav->SetDataSource(nullptr); }

  int Id() { return Set.FieldByName("Id")->AsInteger(); }
  // The screen point in the middle of the button with that default index (all visible).
  TPoint ButtonAt(int AIndex) {
    H.RunUntilIdle();
    return Nav->ClientToScreen(Center(Nav->ViewInfo()->Items(AIndex).Bounds));
  }
  void ClickButton(int AIndex) {
    H.Click(ButtonAt(AIndex));
    H.RunUntilIdle();
  }
  // "1" per enabled button, "0" per disabled one, in index order.
  String EnabledStates() {
    String s;
    for (int i = 0; i < NavigatorButtonCount; ++i) s += Nav->Buttons()->Buttons(i)->IsEnabled() ? '1' : '0';
    return s;
  }
};

TEST_F(NavigatorTest, ButtonsAreEnabledByTheDataAndTheControl) {
  struct Case {
    const char* Name;
    std::function<void(NavigatorTest&)> Prepare;
    // First PriorPage Prior Next NextPage Last Insert Delete Edit Post Cancel Refresh Save Goto Filter
    const char* Expected;
  };
  const Case cases[] = {
      {"at the first row", [](NavigatorTest&) {}, "000111111001101"},
      {"inside", [](NavigatorTest& t) { t.Set.Next(); }, "111111111001101"},
      {"at the last row", [](NavigatorTest& t) { t.Set.Last(); }, "111000111001101"},
      {"editing", [](NavigatorTest& t) { t.Set.Next(); t.Set.Edit(); }, "111111110111101"},
      {"a bookmark saved", [](NavigatorTest& t) { t.Nav->DoAction(NBDI_SAVEBOOKMARK); }, "000111111001111"},
      {"read-only", [](NavigatorTest& t) { t.Set.Next(); t.Set.SetReadOnly(true); }, "111111000001101"},
      {"closed", [](NavigatorTest& t) { t.Set.Close(); }, "000000000001101"},
      {"no data source", [](NavigatorTest& t) { t.Nav->SetDataSource(nullptr); }, "000000000001101"},
      {"the control disabled", [](NavigatorTest& t) { t.Nav->SetEnabled(false); }, "000000000000000"},
      {"no navigator behind the buttons",
       [](NavigatorTest& t) { t.Nav->Buttons()->OnGetNavigator = nullptr; }, "000000000000000"},
  };
  // In this order each case only adds to what the ones before it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (Set.Active()) {
      Set.Cancel();
      Set.First();
    }
    Nav->ClearBookmark();
    c.Prepare(*this);
    EXPECT_EQ(EnabledStates(), c.Expected);
  }
}

TEST_F(NavigatorTest, ClicksMoveThroughTheDataSet) {
  ClickButton(NBDI_NEXT);
  EXPECT_EQ(Id(), 2);
  ClickButton(NBDI_NEXTPAGE);
  EXPECT_EQ(Id(), 12);
  ClickButton(NBDI_LAST);
  EXPECT_EQ(Id(), 30);
  ClickButton(NBDI_NEXT);  // disabled at the end: nothing moves
  EXPECT_EQ(Id(), 30);
  ClickButton(NBDI_PRIORPAGE);
  EXPECT_EQ(Id(), 20);
  ClickButton(NBDI_PRIOR);
  EXPECT_EQ(Id(), 19);
  ClickButton(NBDI_FIRST);
  EXPECT_EQ(Id(), 1);
  EXPECT_FALSE(Nav->ViewInfo()->Items(NBDI_FIRST).Enabled);
  EXPECT_TRUE(Nav->ViewInfo()->Items(NBDI_LAST).Enabled);
}

TEST_F(NavigatorTest, ClicksInsertEditPostAndCancel) {
  ClickButton(NBDI_INSERT);
  EXPECT_EQ(Set.State(), dsInsert);
  EXPECT_TRUE(Nav->ViewInfo()->Items(NBDI_POST).Enabled);
  EXPECT_FALSE(Nav->ViewInfo()->Items(NBDI_EDIT).Enabled);
  Set.FieldByName("Id")->SetAsInteger(99);
  ClickButton(NBDI_POST);
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(Set.RecordCount(), 31);
  EXPECT_EQ(Id(), 99);

  ClickButton(NBDI_EDIT);
  EXPECT_EQ(Set.State(), dsEdit);
  Set.FieldByName("Name")->SetAsString("Changed");
  ClickButton(NBDI_CANCEL);
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(Set.FieldByName("Name")->AsString(), "");
}

TEST_F(NavigatorTest, DeleteAsksFirstAndCancelKeepsTheRecord) {
  Set.Next();
  {
    TScriptedDialogService Dialogs;
    Dialogs.Answer(mrCancel);
    ClickButton(NBDI_DELETE);
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].Text, "Delete record?");
    EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtConfirmation);
    EXPECT_EQ(Set.RecordCount(), 30);
    EXPECT_EQ(Id(), 2);
    Dialogs.Answer(mrOk);
    ClickButton(NBDI_DELETE);
    EXPECT_EQ(Set.RecordCount(), 29);
    EXPECT_NE(Id(), 2);
    EXPECT_TRUE(Dialogs.Failures().empty());
  }
  // Without the confirmation nothing is asked (an unexpected dialog would fail the call).
  TScriptedDialogService Silent;
  Nav->Buttons()->SetConfirmDelete(false);
  ClickButton(NBDI_DELETE);
  EXPECT_EQ(Set.RecordCount(), 28);
  EXPECT_TRUE(Silent.Calls().empty());
}

TEST_F(NavigatorTest, BookmarkOfADeletedRowIsDroppedNotFollowed) {
  Set.MoveBy(4);
  ClickButton(NBDI_SAVEBOOKMARK);
  ClickButton(NBDI_LAST);
  ClickButton(NBDI_GOTOBOOKMARK);
  EXPECT_EQ(Id(), 5);
  Nav->Buttons()->SetConfirmDelete(false);
  ClickButton(NBDI_DELETE);
  const int now = Id();
  Nav->DoAction(NBDI_GOTOBOOKMARK);
  EXPECT_EQ(Id(), now);
  EXPECT_FALSE(Nav->IsBookmarkAvailable());
  EXPECT_FALSE(Nav->Buttons()->GotoBookmark()->IsEnabled());
}

TEST_F(NavigatorTest, HoldingNextRepeatsAndHoldingLastDoesNot) {
  H.Press(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 1);  // nothing before the release or the first repeat
  H.Advance(399);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 1);
  H.Advance(1);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 2);
  for (int i = 0; i < 3; ++i) {
    H.Advance(100);
    H.RunUntilIdle();
  }
  EXPECT_EQ(Id(), 5);
  H.Release(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 6);  // the release clicks once more

  H.Press(ButtonAt(NBDI_FIRST));
  H.RunUntilIdle();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 6);
  H.Release(ButtonAt(NBDI_FIRST));
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 1);
}

TEST_F(NavigatorTest, APressDraggedOffStillClicksButADisabledButtonCannotBePressed) {
  H.Press(ButtonAt(NBDI_LAST));
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->PressedIndex(), NBDI_LAST);
  H.Advance(1000);  // off the button the held press never repeats
  H.Release(ButtonAt(NBDI_REFRESH));
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 30);

  H.Press(ButtonAt(NBDI_NEXT));  // disabled at the end
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->PressedIndex(), -1);
  H.Release(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 30);
}

TEST_F(NavigatorTest, PressedAndHotStatesFollowTheMouse) {
  H.MoveTo(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->GetButtonState(NBDI_NEXT), cxbsHot);
  H.Press(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->GetButtonState(NBDI_NEXT), cxbsPressed);
  EXPECT_EQ(Nav->ViewInfo()->GetButtonState(NBDI_FIRST), cxbsDisabled);
  H.MoveTo(ButtonAt(NBDI_LAST));
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->GetButtonState(NBDI_NEXT), cxbsNormal);  // pressed, but not hot
  H.Release(ButtonAt(NBDI_LAST));
  H.RunUntilIdle();
  // The glyph of a pressed button sits one pixel right and down.
  const TRect normal = Nav->ViewInfo()->GlyphRect(NBDI_NEXT, cxbsNormal);
  const TRect pressed = Nav->ViewInfo()->GlyphRect(NBDI_NEXT, cxbsPressed);
  EXPECT_EQ(pressed.Left, normal.Left + 1);
  EXPECT_EQ(pressed.Top, normal.Top + 1);
}

TEST_F(NavigatorTest, UltraFlatFrameShowsWhenTheRowIsSelected) {
  Nav->LookAndFeel()->SetKind(lfUltraFlat);
  H.MoveTo({550, 400});
  H.RunUntilIdle();
  const TPoint corner = Nav->ClientToScreen({0, 0});
  EXPECT_FALSE(Nav->ViewInfo()->Selected());
  EXPECT_EQ(H.Pixel(corner), ColorToRGB(clBtnShadow));
  H.MoveTo(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_TRUE(Nav->ViewInfo()->Selected());
  EXPECT_EQ(H.Pixel(corner), ColorToRGB(clHighlight));
  // The standard look draws no frame and never selects.
  Nav->LookAndFeel()->SetKind(lfStandard);
  H.MoveTo({550, 400});
  H.RunUntilIdle();
  H.MoveTo(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_NE(H.Pixel(corner), ColorToRGB(clHighlight));
}

// The ultra-flat look draws the row as one group: a button at rest is framed in the window
// colour inside the row, one pixel in from its top and bottom, and a hot button gets columns
// in the highlight colour where it meets its neighbours, both around the face colour.
TEST_F(NavigatorTest, UltraFlatButtonsAreDrawnAsOneGroup) {
  Nav->LookAndFeel()->SetKind(lfUltraFlat);
  H.MoveTo({550, 400});
  H.RunUntilIdle();
  const TRect next = Nav->ViewInfo()->Items(NBDI_NEXT).Bounds;
  const int middle = (next.Top + next.Bottom) / 2;
  auto at = [&](int X, int Y) { return H.Pixel(Nav->ClientToScreen({X, Y})); };
  // At rest: the frame in the window colour starts one pixel below the row's top.
  EXPECT_EQ(at(next.Left, middle), ColorToRGB(clWindow));
  EXPECT_EQ(at(next.Right - 1, middle), ColorToRGB(clWindow));
  EXPECT_EQ(at(next.Left + 1, next.Top + 1), ColorToRGB(clWindow));
  EXPECT_EQ(at(next.Left + 1, next.Top + 2), ColorToRGB(clBtnFace));
  // Hot: the sides that touch a neighbour are highlight columns, the rest is face.
  H.MoveTo(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(at(next.Left, middle), ColorToRGB(clHighlight));
  EXPECT_EQ(at(next.Right - 1, middle), ColorToRGB(clHighlight));
  EXPECT_EQ(at(next.Left + 1, next.Top + 1), ColorToRGB(Nav->LookAndFeel()->GetPainterClass()->ButtonFaceColor(cxbsHot)));
}

TEST_F(NavigatorTest, HintsShowTheShortTextOrTheDefault) {
  Nav->Buttons()->Next()->SetHint("Forward|Moves to the next record");
  Nav->ButtonsLayoutChanged();  // the records take the hints at the next paint
  H.MoveTo(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->ShownHint(), "");
  H.Advance(500);
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->ShownHint(), "Forward");
  H.MoveTo(ButtonAt(NBDI_LAST));  // a hint already up follows the mouse at once
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->ShownHint(), "Last record");
  H.Press(ButtonAt(NBDI_LAST));
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->ShownHint(), "");
  H.Release(ButtonAt(NBDI_LAST));
  H.RunUntilIdle();

  Nav->SetShowHint(false);
  H.MoveTo(ButtonAt(NBDI_PRIOR));
  H.Advance(600);
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ViewInfo()->ShownHint(), "");
  EXPECT_EQ(Nav->Buttons()->GetButtonHint(15), "");
  EXPECT_EQ(Nav->Buttons()->GetButtonHint(NBDI_GOTOBOOKMARK), "Goto Bookmark");
}

// A hint window of the program's own kind, to see that the navigator makes that kind.
class TTaggedHintWindow : public THintWindow {
  TRAVEL_CLASS(TTaggedHintWindow, THintWindow)
public:
  using THintWindow::THintWindow;
};
TRAVEL_IMPLEMENT_CLASS(TTaggedHintWindow, THintWindow)

// The hint is a window of the application's hint-window class in the hint colour, put under
// the cursor by as much as the cursor shows below its hot spot: the whole system cursor
// height for a cursor whose picture cannot be read, the drawn rows of a drawn one.
TEST_F(NavigatorTest, TheHintIsTheApplicationsKindAndClearsTheCursor) {
  struct Restore {
    TClass Saved = HintWindowClass;
    ~Restore() { HintWindowClass = Saved; }
  } restore;
  HintWindowClass = TTaggedHintWindow::StaticClass();
  // How far a drawn cursor reaches below its hot spot.
  auto DrawnMargin = [](const char* AName) {
    TCursorPicture Pic;
    EXPECT_TRUE(DrawNamedCursor(AName, Pic));
    int Last = -1;
    for (int Y = 0; Y < Pic.Height; ++Y)
      for (int X = 0; X < Pic.Width; ++X)
        if (Pic.Argb[size_t(Y * Pic.Width + X)] >> 24) Last = Y;
    return Last - Pic.HotSpot.Y;
  };
  const struct {
    const char* Cursor;  // none: the system arrow
    int Margin;
  } Cases[] = {{nullptr, GetSystemMetrics(SM_CYCURSOR)}, {"frxPENCIL", DrawnMargin("frxPENCIL")}, {"frxZOOM", DrawnMargin("frxZOOM")}};
  int Step = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Cursor ? C.Cursor : "arrow");
    const TPoint At = ButtonAt(Step++ % 2 ? NBDI_NEXT : NBDI_LAST);
    H.MoveTo({10, 10});
    H.RunUntilIdle();
    H.MoveTo(At);
    H.RunUntilIdle();
    ::SetCursor(C.Cursor ? LoadCursorByName(C.Cursor) : LoadCursor(IDC_ARROW));
    Nav->ViewInfo()->ShowHint(true);
    THintWindow* W = Nav->ViewInfo()->HintWindow();
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->ClassType(), TTaggedHintWindow::StaticClass());
    EXPECT_EQ(W->Color(), clInfoBk);
    TPoint Mouse;
    GetCursorPos(Mouse);
    EXPECT_EQ(W->Top(), Mouse.Y + C.Margin);
    EXPECT_EQ(W->Left(), Mouse.X);
  }
  EXPECT_NE(DrawnMargin("frxPENCIL"), DrawnMargin("frxZOOM"));
}

TEST_F(NavigatorTest, LayoutSharesTheExtraWidthAndDropsTheRemainder) {
  // Under the standard look a default button is 12 + 2 + 2 + 1 = 17 pixels wide and,
  // with its glyph, 11 + 2 + 2 + 1 = 16 high.
  for (int i = 7; i < NavigatorButtonCount; ++i) Nav->Buttons()->Buttons(i)->SetVisible(false);
  struct Case {
    int Width, Height;
    bool WithGlyph;
    int ExpectedWidth, ExpectedHeight, ExpectedButtonWidth;
  };
  const Case cases[] = {
      {0, 0, true, 119, 16, 17},     // asks the size the row needs
      {126, 20, false, 126, 20, 18}, // one extra pixel each
      {132, 5, false, 126, 5, 18},   // a remainder narrower than seven pixels is dropped
      {50, 0, false, 119, 5, 17},    // too narrow: the row keeps its own width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    int w = c.Width, h = c.Height;
    Nav->ViewInfo()->Calculate(w, h, c.WithGlyph);
    EXPECT_EQ(w, c.ExpectedWidth);
    EXPECT_EQ(h, c.ExpectedHeight);
    ASSERT_EQ(Nav->ViewInfo()->Count(), 7);
    EXPECT_EQ(Nav->ViewInfo()->Items(3).Bounds.Width(), c.ExpectedButtonWidth);
    EXPECT_EQ(Nav->ViewInfo()->Items(6).Bounds.Right, c.ExpectedWidth);  // no gaps
  }
  for (int i = 0; i < 7; ++i) Nav->Buttons()->Buttons(i)->SetVisible(false);
  int w = 0, h = 0;
  Nav->ViewInfo()->Calculate(w, h, true);
  EXPECT_EQ(Nav->ViewInfo()->Count(), 0);
  EXPECT_EQ(w, 0);
  H.RunUntilIdle();  // painting an empty row is harmless
}

TEST_F(NavigatorTest, ImagesReplaceTheDefaultGlyphOnlyWithAnIndex) {
  TImageList images(16, 16);
  AddColourImages(&images, {clRed, clBlue});
  Nav->Buttons()->Next()->SetImageIndex(1);
  EXPECT_EQ(Nav->Buttons()->Next()->GlyphImages(), NavigatorImages());  // no Images yet
  EXPECT_EQ(Nav->Buttons()->Next()->GlyphIndex(), NBDI_NEXT);
  Nav->Buttons()->SetImages(&images);
  EXPECT_EQ(Nav->Buttons()->Next()->GlyphImages(), &images);
  EXPECT_EQ(Nav->Buttons()->Next()->GlyphIndex(), 1);
  EXPECT_EQ(Nav->Buttons()->Prior()->GlyphImages(), NavigatorImages());  // ImageIndex -1
  H.RunUntilIdle();
  const TRect g = Nav->ViewInfo()->GlyphRect(NBDI_NEXT, cxbsNormal);
  EXPECT_EQ(g.Width(), 16);
  EXPECT_EQ(H.Pixel(Nav->ClientToScreen(Center(g))), ColorToRGB(clBlue));
  Nav->Buttons()->SetImages(nullptr);
}

TEST_F(NavigatorTest, TheNativeLookDrawsTheGlyphOnTheThemedFace) {
  // An image with nothing in it: the glyph rectangle shows only what the glyph is drawn on.
  TImageList images(12, 11);
  TBitmap blank(12, 11);
  blank.Canvas()->Brush()->SetColor(clFuchsia);
  blank.Canvas()->FillRect(Rect(0, 0, 12, 11));
  images.AddMasked(&blank, clFuchsia);
  Nav->Buttons()->SetImages(&images);
  Nav->Buttons()->Next()->SetImageIndex(0);
  Nav->SetBounds(10, 10, 15 * 24, 30);
  SetThemeActive(true);
  Nav->LookAndFeel()->SetNativeStyle(true);
  H.MoveTo({550, 400});
  H.RunUntilIdle();
  H.SaveScreen("navigator_native.png");
  // The push button's corners show through, so it is drawn a pixel larger than its record
  // all round: its rim and corners fall outside, under the neighbours and the row's edges.
  const TRect R = Nav->ViewInfo()->Items(NBDI_NEXT).Bounds;
  const TRect Painted = Nav->ViewInfo()->PaintBounds(NBDI_NEXT, cxbsNormal);
  EXPECT_EQ(Painted, Rect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1));
  TBitmap face(Painted.Width(), Painted.Height());
  ASSERT_TRUE(DrawThemeBackground(OpenThemeData("Button"), face.Canvas()->Handle(), 1, 1,
                                  Rect(0, 0, Painted.Width(), Painted.Height())));
  // Every pixel of the record is that larger face, the part behind the glyph included: no
  // rim, no corner and nothing of the neighbours shows inside it.
  const TRect G = Nav->ViewInfo()->GlyphRect(NBDI_NEXT, cxbsNormal);
  ASSERT_EQ(G.Width(), 12);
  EXPECT_EQ(G.Left, R.Left + (R.Width() - 12) / 2);
  int Differing = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      Differing += (H.Pixel(Nav->ClientToScreen({X, Y})) & 0xFFFFFF) !=
                   (ColorToRGB(face.Canvas()->Pixels(X - Painted.Left, Y - Painted.Top)) & 0xFFFFFF);
  EXPECT_EQ(Differing, 0);
  // The standard look paints in the record's own bounds.
  Nav->LookAndFeel()->SetNativeStyle(false);
  EXPECT_EQ(Nav->ViewInfo()->PaintBounds(NBDI_NEXT, cxbsNormal), R);
  Nav->LookAndFeel()->SetNativeStyle(true);
  // A navigator of its own asks its parent for what shows through the corners.
  int FormPaints = 0;
  Form->OnPaint = [&](TObject*) { ++FormPaints; };
  Nav->Invalidate();
  H.RunUntilIdle();
  EXPECT_GT(FormPaints, 0);
  Form->OnPaint = nullptr;
  Nav->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
  Nav->Buttons()->SetImages(nullptr);
}

TEST_F(NavigatorTest, SharedImagesStayUsableAfterANavigatorGoes) {
  auto* images = new TImageList(16, 16, Form.get());
  AddColourImages(images, {clRed});
  int own = 0;
  images->SetOnChange([&](TObject*) { ++own; });
  Nav->Buttons()->Next()->SetImageIndex(0);
  Nav->Buttons()->SetImages(images);
  {
    TcxNavigator other(Form.get());
    other.AfterConstruction();
    other.Buttons()->SetImages(images);
    AddColourImages(images, {clBlue});  // both navigators and the list's own callback hear it
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(Nav->ViewInfo()->Dirty());
  }
  AddColourImages(images, {clLime});  // the destroyed navigator is not called
  EXPECT_EQ(own, 2);
  delete images;  // the navigator lets go of a list that is destroyed
  EXPECT_EQ(Nav->Buttons()->Images(), nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(Nav->Buttons()->Next()->GlyphImages(), NavigatorImages());
}

TEST(NavigatorButtons, ClickCallbacksAssignAndVisibleStoring) {
  THarness H;
  TcxNavigator nav;
  nav.AfterConstruction();
  TcxNavigatorControlButtons* b = nav.Buttons();
  std::vector<String> log;
  b->OnButtonClick = [&](TObject*, int AIndex, bool& ADone) {
    log.push_back("buttons " + std::to_string(AIndex));
    ADone = AIndex == NBDI_LAST;
  };
  struct Recorder : IcxNavigator {
    std::vector<int>* Actions;
    bool CanDelete() override { return true; }
    bool CanEdit() override { return true; }
    bool CanInsert() override { return true; }
    bool IsBof() override { return false; }
    bool IsBookmarkAvailable() override { return false; }
    bool IsEditing() override { return false; }
    bool IsEof() override { return false; }
    void ClearBookmark() override {}
    void DoAction(int AIndex) override { Actions->push_back(AIndex); }
    TcxNavigatorControlNotifier* GetNotifier() override { return nullptr; }
    bool IsActive() override { return true; }
  };
  std::vector<int> actions;
  Recorder rec;
  rec.Actions = &actions;
  b->OnGetNavigator = [&]() -> IcxNavigator* { return &rec; };

  b->Next()->Click();   // not done: the action runs
  b->Last()->Click();   // done by the callback: no action
  b->First()->OnClick = [&](TObject*) { log.push_back("own"); };
  b->First()->Click();  // its own callback stops everything else
  EXPECT_EQ(log, (std::vector<String>{"buttons 3", "buttons 5", "own"}));
  EXPECT_EQ(actions, (std::vector<int>{NBDI_NEXT}));

  EXPECT_FALSE(b->Prior()->IsVisibleStored());
  b->Prior()->SetVisible(true);
  EXPECT_TRUE(b->Prior()->IsVisibleStored());

  TcxNavigator other;
  other.AfterConstruction();
  b->Edit()->SetHint("H");
  b->Edit()->SetEnabled(false);
  b->Edit()->SetImageIndex(4);
  b->SetConfirmDelete(false);
  other.Buttons()->Assign(b);
  EXPECT_EQ(other.Buttons()->Edit()->Hint(), "H");
  EXPECT_FALSE(other.Buttons()->Edit()->Enabled());
  EXPECT_EQ(other.Buttons()->Edit()->ImageIndex(), 4);
  EXPECT_TRUE(other.Buttons()->Prior()->IsVisibleStored());
  EXPECT_FALSE(other.Buttons()->Next()->IsVisibleStored());
  EXPECT_FALSE(other.Buttons()->ConfirmDelete());
  EXPECT_TRUE(static_cast<bool>(other.Buttons()->First()->OnClick));
  EXPECT_FALSE(static_cast<bool>(other.Buttons()->OnButtonClick));  // the set's callback is not copied
}

TEST_F(NavigatorTest, RendersTheRow) {
  Set.MoveBy(3);
  H.MoveTo(ButtonAt(NBDI_NEXT));
  H.RunUntilIdle();
  H.SaveScreen("navigator.png");
  // A disabled glyph is not drawn in black; an enabled one is.
  const TRect first = Nav->ViewInfo()->GlyphRect(NBDI_INSERT, cxbsNormal);
  EXPECT_TRUE(AnyPixel(Rect(Nav->ClientToScreen({first.Left, first.Top}).X, Nav->ClientToScreen({first.Left, first.Top}).Y,
                            Nav->ClientToScreen({first.Right, first.Bottom}).X,
                            Nav->ClientToScreen({first.Right, first.Bottom}).Y),
                       0x000000));
  Set.First();
  H.RunUntilIdle();
  const TRect prior = Nav->ViewInfo()->GlyphRect(NBDI_PRIOR, cxbsNormal);
  const TPoint a = Nav->ClientToScreen({prior.Left, prior.Top});
  EXPECT_FALSE(AnyPixel(Bounds(a.X, a.Y, prior.Width(), prior.Height()), 0x000000));
}

}  // namespace
