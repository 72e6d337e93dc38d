#include <gtest/gtest.h>

#include <memory>

#include "app/shell/BaseForms.h"
#include "app/shell/NavList.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"

namespace {

class TNavListFrm : public TBasicFrm {
  TRAVEL_CLASS(TNavListFrm, TBasicFrm)
public:
  explicit TNavListFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("线路列表"); }
};
class TNavEditFrm : public TBasicFrm {
  TRAVEL_CLASS(TNavEditFrm, TBasicFrm)
public:
  explicit TNavEditFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("线路编辑"); }
};
TRAVEL_IMPLEMENT_CLASS(TNavListFrm, TBasicFrm)
TRAVEL_IMPLEMENT_CLASS(TNavEditFrm, TBasicFrm)

// A main window with the navigation list on its left and one fixed entry, for the routes.
class NavListTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Main;
  TzrListboxNav* Nav = nullptr;
  TAction* RoutesAction = nullptr;

  void SetUp() override {
    Application->ResetTerminated();
    Main = std::make_unique<TForm>(nullptr);
    Main->SetBoundsRect(Rect(0, 0, 800, 600));
    Main->SetFormStyle(fsMDIForm);
    Nav = new TzrListboxNav(Main.get());
    Nav->SetParent(Main.get());
    Nav->SetAlign(alLeft);
    Nav->SetWidth(121);
    SetGlobalNavList(Nav);
    RoutesAction = new TAction(Main.get());
    RoutesAction->SetCaption("旅游线路");
    Nav->AddAction(RoutesAction, TNavListFrm::StaticClass());
    Application->SetMainForm(Main.get());
    Main->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    Main.reset();
  }
  // Clicks the navigation row.
  void ClickRow(int Row) {
    H.Click(Nav->ClientToScreen({40, Row * 32 + 16}));
    H.RunUntilIdle();
  }
};

TEST_F(NavListTest, FixedRowOpensItsWindowOnceAndIsSelectedWhenItIsActive) {
  ASSERT_EQ(Nav->Items()->Count(), 1);
  EXPECT_EQ(Nav->Items()->Strings(0), "旅游线路");
  ClickRow(0);
  ASSERT_EQ(Main->MDIChildCount(), 1);
  TCustomForm* list = Main->MDIChildren(0);
  EXPECT_TRUE(list->InheritsFrom(TNavListFrm::StaticClass()));
  ClickRow(0);  // the second click brings the same window forward
  EXPECT_EQ(Main->MDIChildCount(), 1);

  // Another window takes the selection away; activating the list selects its fixed row.
  auto* editor = CreateAs<TBasicFrm>(TNavEditFrm::StaticClass(), Application);
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ItemIndex(), -1);
  list->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ItemIndex(), 0);

  // Closing the list leaves its fixed row.
  list->Close();
  H.RunUntilIdle();
  EXPECT_EQ(Main->MDIChildCount(), 1);
  EXPECT_EQ(Nav->Items()->Count(), 1);
  editor->Close();
  H.RunUntilIdle();
}

TEST_F(NavListTest, RegisteredWindowHasItsOwnRowUntilItCloses) {
  auto* editor = CreateAs<TBasicFrm>(TNavEditFrm::StaticClass(), Application);
  RegisterInNavList(editor);
  RegisterInNavList(editor);  // once only
  H.RunUntilIdle();
  ASSERT_EQ(Nav->Items()->Count(), 2);
  EXPECT_EQ(Nav->Items()->Strings(1), "线路编辑");
  EXPECT_EQ(Nav->ItemIndex(), 1);
  EXPECT_EQ(editor->NavList(), Nav);
  editor->SetNavCaption("线路编辑 - 桂林三日游");
  EXPECT_EQ(Nav->Items()->Strings(1), "线路编辑 - 桂林三日游");

  // Clicking its row brings it to the front.
  ClickRow(0);
  ASSERT_EQ(Main->ActiveMDIChild()->ClassType(), TNavListFrm::StaticClass());
  ClickRow(1);
  EXPECT_EQ(Main->ActiveMDIChild(), editor);

  // Closing the editor removes its row.
  TObjectRef ref(editor);
  editor->Close();
  H.RunUntilIdle();
  EXPECT_FALSE(ref);
  ASSERT_EQ(Nav->Items()->Count(), 1);
  EXPECT_EQ(Nav->Items()->Strings(0), "旅游线路");
}

// A one-line caption stands 6 pixels right of the row's image and 12 pixels below the
// row's top: no ink of it above that line, ink just below it.
TEST_F(NavListTest, AOneLineCaptionStandsTwelvePixelsBelowTheRowTop) {
  auto images = std::make_unique<TImageList>(32, 32);
  Nav->SetImages(images.get());
  Nav->Invalidate();
  H.RunUntilIdle();
  const TRect row = Nav->ItemRect(0);
  ASSERT_EQ(row.Height(), 32);
  const TRect text = Nav->CaptionRect(0, row);
  EXPECT_EQ(text.Left, row.Left + 32 + 6);
  EXPECT_EQ(text.Top, row.Top + 12);
  auto inkInRows = [&](int From, int To) {
    int ink = 0;
    for (int y = From; y < To; ++y)
      for (int x = text.Left; x < Nav->ClientWidth() - 2; ++x)
        ink += H.Pixel(Nav->ClientToScreen({x, y})) != H.Pixel(Nav->ClientToScreen({Nav->ClientWidth() - 2, y}));
    return ink;
  };
  EXPECT_EQ(inkInRows(row.Top, row.Top + 12), 0) << "the caption starts 12 pixels down";
  EXPECT_GT(inkInRows(row.Top + 12, row.Bottom), 10) << "the caption is drawn";
  Nav->SetImages(nullptr);
}

// An editor's row names its record; a caption longer than the room beside the image wraps,
// and its row grows to hold every line, while a short caption keeps its 32-pixel row. A
// wider list wraps the caption anew.
TEST_F(NavListTest, ALongCaptionWrapsAndItsRowGrowsToShowItWhole) {
  auto* editor = CreateAs<TBasicFrm>(TNavEditFrm::StaticClass(), Application);
  RegisterInNavList(editor);
  const String caption = "线路:杭州西湖三日游(含灵隐寺、宋城)";
  editor->SetNavCaption(caption);
  H.RunUntilIdle();
  ASSERT_EQ(Nav->Items()->Count(), 2);
  EXPECT_EQ(Nav->ItemRect(0).Height(), 32);
  const TRect row = Nav->ItemRect(1);
  const TRect text = Nav->CaptionRect(1, row);
  const int line = CalcTextRect(Nav->Font(), "线", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  EXPECT_GE(text.Height(), 2 * line) << "the caption wraps";
  EXPECT_GT(row.Height(), 32);
  EXPECT_GE(text.Top, row.Top);
  EXPECT_LE(text.Bottom, row.Bottom);
  EXPECT_LE(text.Right, Nav->ClientWidth());
  // Every line is drawn: ink in each line's band of the row, right of the image.
  for (int y = text.Top; y + line <= text.Bottom; y += line) {
    int ink = 0;
    for (int yy = y; yy < y + line; ++yy)
      for (int x = text.Left; x < text.Right; ++x) ink += H.Pixel(Nav->ClientToScreen({x, yy})) != H.Pixel(Nav->ClientToScreen({text.Right, yy}));
    EXPECT_GT(ink, 10) << "line at " << y;
  }
  Nav->SetWidth(600);
  H.RunUntilIdle();
  EXPECT_EQ(Nav->ItemRect(1).Height(), 32);
  editor->Close();
  H.RunUntilIdle();
}

// A caption with a word longer than a line (a group number, a Latin name) breaks that
// word where the line is full: every character shows, no line is wider than the room, and
// two groups that differ only at the end of their numbers read differently.
TEST_F(NavListTest, ALongWordBreaksWhereTheLineIsFullAndLosesNoCharacter) {
  // Narrow enough that every caption below needs more than one line.
  Nav->SetWidth(80);
  H.RunUntilIdle();
  auto* editor = CreateAs<TBasicFrm>(TNavEditFrm::StaticClass(), Application);
  RegisterInNavList(editor);
  struct Case {
    const char* Caption;
    const char* FirstLineStart;
  };
  const Case cases[] = {
      {"团队:HZ20261220A", "团队:"},
      {"团队:HZ20261220B", "团队:"},
      {"线路:HangzhouXihuLingyinSongchengThreeDays", "线路:"},
      {"团队:HZ20261220A 杭州西湖三日游", "团队:"},
      {"团队:HZ2026122012345678901234567890", "团队:"},
      {"线路:杭州 West Lake", "线路:"},
  };
  const int line = CalcTextRect(Nav->Font(), "线", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  std::vector<String> lastLines;
  for (const Case& c : cases) {
    editor->SetNavCaption(c.Caption);
    H.RunUntilIdle();
    ASSERT_EQ(Nav->Items()->Count(), 2);
    const TRect row = Nav->ItemRect(1);
    const TRect text = Nav->CaptionRect(1, row);
    const std::vector<String> lines = Nav->CaptionLines(1, text.Width());
    String joined, expected;
    for (const String& l : lines) {
      joined += l;
      EXPECT_LE(CalcTextRect(Nav->Font(), l, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width(), text.Width())
          << c.Caption << ": line \"" << l << "\" is cut";
    }
    for (char ch : String(c.Caption))
      if (ch != ' ') expected += ch;
    String joinedNoBlanks;
    for (char ch : joined)
      if (ch != ' ') joinedNoBlanks += ch;
    EXPECT_EQ(joinedNoBlanks, expected) << c.Caption;
    EXPECT_GE(lines.size(), 2u) << c.Caption << " is longer than the room";
    EXPECT_EQ(lines[0].rfind(c.FirstLineStart, 0), 0u) << c.Caption << ": " << lines[0];
    EXPECT_EQ(text.Height(), static_cast<int>(lines.size()) * line) << c.Caption;
    EXPECT_GE(text.Top, row.Top) << c.Caption;
    EXPECT_LE(text.Bottom, row.Bottom) << c.Caption;
    // The last line is drawn.
    int ink = 0;
    for (int yy = text.Bottom - line; yy < text.Bottom; ++yy)
      for (int x = text.Left; x < text.Right; ++x)
        ink += H.Pixel(Nav->ClientToScreen({x, yy})) != H.Pixel(Nav->ClientToScreen({text.Right, yy}));
    EXPECT_GT(ink, 5) << c.Caption;
    lastLines.push_back(lines.back());
  }
  EXPECT_NE(lastLines[0], lastLines[1]) << "the two groups read the same";
  H.SaveScreen("NavListLongWord.png");  // beside the test, to look at
  editor->Close();
  H.RunUntilIdle();
}

}  // namespace
