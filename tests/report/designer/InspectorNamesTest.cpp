// The object inspector's name column: every property name reads whole, in its column or,
// where the column cannot grow further, in a hint under the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "report/designer/frxInsp.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

class InspectorNamesTest : public ::testing::Test {
protected:
  THarness H{{1024, 1400}};
  TfrxReport Report;
  TTestDesigner* Designer = new TTestDesigner(&Report);
  TfrxReportPage* Page = nullptr;
  TfrxMemoView* Memo = nullptr;

  void SetUp() override {
    Page = new TfrxReportPage(&Report);
    Page->SetName("Page1");
    auto* band = new TfrxMasterData(Page);
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 700, 100);
    Memo = new TfrxMemoView(band);
    Memo->SetName("Memo1");
  }
  void TearDown() override { delete Designer; }

  // The width of a name as the inspector writes it.
  int NameWidth(TfrxObjectInspector* Insp, const String& Name, bool Bold) {
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas()->Font()->Assign(Insp->Font());
    if (Bold) measure.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
    return measure.Canvas()->TextWidth(Name);
  }
};

// At the designer's width and narrower, for a page and a memo: a name that fits its column
// shows whole there; one that does not shows whole in the hint when the mouse is on it.
TEST_F(InspectorNamesTest, EveryNameReadsWholeInItsColumnOrInAHint) {
  struct Case {
    int Width;
    TfrxComponent* Object;
    std::vector<String> Fitting;  // names the column must hold at this width
  };
  const Case cases[] = {
      {159, Page, {"BottomMargin", "LeftMargin", "Orientation", "PaperHeight"}},  // the designer's own width
      {200, Memo, {"HAlign", "Highlight", "WordWrap", "DisplayFormat"}},
      {110, Page, {"Name", "Left"}},
  };
  for (const Case& c : cases) {
    auto* insp = new TfrxObjectInspector(Designer);
    insp->SetBounds(100, 20, c.Width, 1300);
    // As the designer places it: its column edge at 75 of 159 pixels.
    insp->SetSplitterPos(75 * c.Width / 159);
    insp->Show();
    insp->FillObjectList({Page, Memo});
    insp->ShowObjects({c.Object});
    H.RunUntilIdle();
    const String what = c.Object->Name() + " at " + std::to_string(c.Width);
    ASSERT_GT(insp->VisibleCount(), 5) << what;
    bool sawBottomMargin = false;
    int cutNames = 0;
    for (int r = 0; r < insp->VisibleCount(); ++r) {
      const String name = insp->ItemAt(r)->Editor()->DisplayName();
      sawBottomMargin |= name == "BottomMargin";
      const int level = insp->LevelOf(r);
      const int left = level * 12 + 13;
      const bool fits = left + NameWidth(insp, name, level == 0 && name == "Name") <= insp->SplitterPos() - 1;
      if (std::find(c.Fitting.begin(), c.Fitting.end(), name) != c.Fitting.end()) {
        EXPECT_TRUE(fits) << what << ": " << name << " is cut";
      }
      if (fits) continue;
      ++cutNames;
      if (r == insp->ItemIndex()) continue;
      H.MoveTo(insp->PB->ClientToScreen({left + 2, r * insp->ItemHeight() + insp->ItemHeight() / 2}));
      H.RunUntilIdle();
      EXPECT_TRUE(insp->HintWindow()->IsHintShown()) << what << ": " << name;
      EXPECT_EQ(insp->HintWindow()->Caption(), name) << what;
    }
    if (c.Object == Page) {
      EXPECT_TRUE(sawBottomMargin) << what;
    }
    if (c.Width < 150) {
      EXPECT_GT(cutNames, 0) << what << ": the narrow inspector leaves the values their room";
    }
    // Widening stops where the values would lose their room.
    EXPECT_LE(insp->SplitterPos(), std::max(75 * c.Width / 159, insp->PB->Width() - 50)) << what;
    H.SaveScreen("InspectorNames-" + c.Object->Name() + "-" + std::to_string(c.Width) + ".png");
    delete insp;
    H.RunUntilIdle();
  }
}

}  // namespace
