// The object palette of a dot-matrix page: printer text and line in place of the ordinary
// objects, inserted on the character grid; a subreport inserted there gets a printer page too.
#include "tests/report/designer/DesignerWindowFixture.h"

namespace {

TSpeedButton* PaletteButtonOf(TfrxDesignerForm* D, TClass Class) {
  for (TSpeedButton* b : D->PaletteButtons()) {
    TfrxObjectItem* item = RegisteredObjects()->Items(b->Tag());
    if (item->ObjectClass == Class && item->Category.empty()) return b;
  }
  return nullptr;
}

// A click at a point of the page (report pixels), the mouse brought there first.
void ClickOnPage(THarness& H, TfrxDesignerForm* D, double X, double Y) {
  TDesignerWorkspace* w = D->Workspace();
  const TPoint at = w->ClientToScreen({static_cast<int>(X * w->Scale()), static_cast<int>(Y * w->Scale())});
  H.MoveTo(at);
  H.RunUntilIdle();
  H.Click(at);
  H.RunUntilIdle();
}

TEST_F(DesignerDotMatrixTest, PaletteOffersPrinterTextAndLineOnly) {
  struct TCase {
    const char* Label;
    TClass Class;
    bool Offered;
  } cases[] = {
      {"printer text", TfrxDMPMemoView::StaticClass(), true},
      {"printer line", TfrxDMPLineView::StaticClass(), true},
      {"text", TfrxMemoView::StaticClass(), false},
      {"line", TfrxLineView::StaticClass(), false},
      {"picture", TfrxPictureView::StaticClass(), false},
  };
  for (const TCase& c : cases) {
    TSpeedButton* b = PaletteButtonOf(D.get(), c.Class);
    ASSERT_NE(b, nullptr) << c.Label;
    EXPECT_EQ(b->Visible(), c.Offered) << c.Label;
  }
}

TEST_F(DesignerDotMatrixTest, PrinterTextFromThePaletteLandsOnTheGrid) {
  TSpeedButton* b = PaletteButtonOf(D.get(), TfrxDMPMemoView::StaticClass());
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->Visible());
  H.Click(b->ClientToScreen({b->Width() / 2, b->Height() / 2}));
  H.RunUntilIdle();
  // The new object's text editor opens after the insert; it is confirmed as it stands.
  D->EditAfterInsert = true;
  bool edited = false;
  H.Then([&] {
    if (auto* editor = dynamic_cast<TfrxMemoEditorForm*>(Screen->ActiveCustomForm())) {
      edited = true;
      H.Click(editor->OkB->ClientToScreen({editor->OkB->Width() / 2, editor->OkB->Height() / 2}));
    }
  });
  ClickOnPage(H, D.get(), 250, 30);
  EXPECT_TRUE(edited);
  ASSERT_EQ(D->SelectedObjects().size(), 1u);
  auto* inserted = dynamic_cast<TfrxDMPMemoView*>(D->SelectedObjects().front());
  ASSERT_NE(inserted, nullptr) << "a printer text object, not an ordinary one";
  EXPECT_NE(inserted, Memo);
  const double cells = inserted->Left() / 9.6;
  EXPECT_NEAR(cells, std::round(cells), 1e-6) << inserted->Left();
  EXPECT_EQ(inserted->Font()->Name(), "Courier New");
}

TEST_F(DesignerDotMatrixTest, ASubreportGetsADotMatrixPageOfItsOwn) {
  D->EditAfterInsert = false;
  D->PaletteClick(SubreportIndex());
  ClickOnPage(H, D.get(), 250, 30);
  auto* sub = dynamic_cast<TfrxSubreport*>(Report.FindObject("Subreport1"));
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(Report.PagesCount(), 2);
  EXPECT_EQ(sub->Page(), Report.GetPage(1));
  EXPECT_NE(dynamic_cast<TfrxDMPPage*>(Report.GetPage(1)), nullptr) << "a printer page like the report's others";
  EXPECT_EQ(D->Page(), Report.GetPage(1));
}

}  // namespace
