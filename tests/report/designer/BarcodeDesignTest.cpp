// A barcode whose text its type refuses, as the operator meets it in the designer: told
// once by name when the change is made, never on every repaint, and the page still draws.
#include "platform/gfx/Bitmap.h"
#include "report/designer/frxBarcodeEditor.h"
#include "report/export/frxBarcode.h"
#include "report/export/frxExportPDF.h"
#include "tests/report/designer/DesignerWindowFixture.h"

namespace {

int BarcodeIndex() {
  TfrxObjectCollection* reg = RegisteredObjects();
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass == TfrxBarCodeView::StaticClass()) return i;
  return -1;
}

class BarcodeDesignTest : public DesignerFormTest {
protected:
  std::vector<String> Told;
  TScopedDialogAnswers Answers{[this](const String& Text, int) {
    Told.push_back(Text);
    return IDOK;
  }};

  // Pixels of the workspace inside the object's box (report units) in a strong colour: the
  // red of the reason, not the grey grid nor the black handles.
  int Marks(TfrxView* V) {
    int n = 0;
    for (double y = V->AbsTop() + 1; y < V->AbsTop() + V->Height() - 1; y += 1)
      for (double x = V->AbsLeft() + 1; x < V->AbsLeft() + V->Width() - 1; x += 1) {
        const std::uint32_t p = H.Pixel(At(x, y));
        const int a = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        n += std::abs(a - b) > 80 && std::max(a, b) - g > 80 ? 1 : 0;
      }
    return n;
  }
  void Press(TControl* C) {
    H.Click(Center(C));
    H.RunUntilIdle();
  }
  void Pick(TCustomComboBox* Box, const String& Text) {
    const int i = Box->Items()->IndexOf(Text);
    ASSERT_GE(i, 0) << Text;
    H.Click(Box->ClientToScreen({Box->Width() - 5, Box->Height() / 2}));
    H.RunUntilIdle();
    ASSERT_TRUE(Box->DroppedDown());
    TCustomListBox* list = Box->ListBox();
    list->SetTopIndex(i);
    TRect r = list->ItemRect(i);
    H.Click(list->ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  }
  void Repaint() {
    D->Workspace()->Invalidate();
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(BarcodeDesignTest, ARefusedTextIsToldOnceByNameAndThePageStillDraws) {
  Open();
  const int index = BarcodeIndex();
  ASSERT_GE(index, 0);
  // Dropped on the page, the barcode opens its editor; the operator picks EAN-8 and
  // confirms. Its default text has no valid check digit for that type.
  bool edited = false;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxBarcodeEditorForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    edited = true;
    Pick(f->TypeCB, "EAN8");
    Press(f->OkB);
  });
  D->PaletteClick(index);
  ClickAt(At(40, 50));
  ASSERT_TRUE(edited);
  ASSERT_EQ(D->SelectedObjects().size(), 1u);
  auto* code = dynamic_cast<TfrxBarCodeView*>(D->SelectedObjects().front());
  ASSERT_NE(code, nullptr);
  ASSERT_EQ(code->BarType(), bcCodeEAN8);
  ASSERT_EQ(code->Text(), "12345678");
  ASSERT_EQ(Told.size(), 1u) << Told.back();
  EXPECT_NE(Told[0].find(code->Name()), String::npos) << Told[0];
  EXPECT_NE(Told[0].find("Invalid check digit (EAN8)"), String::npos) << Told[0];

  // Repaints, scrolling and a move tell nothing more; the object keeps its size and shows
  // the reason in its box.
  const double width = code->Width();
  for (int i = 0; i < 3; ++i) Repaint();
  TypeInto("Left", "1");
  Repaint();
  EXPECT_EQ(Told.size(), 1u) << Told.back();
  EXPECT_DOUBLE_EQ(code->Width(), width);
  EXPECT_GT(Marks(code), 20) << code->AbsLeft() << "," << code->AbsTop() << " " << code->Width() << "x" << code->Height();
  H.SaveScreen("/tmp/designer-barcode-refused.png");

  // A text that encodes draws bars, silently; breaking it again is told again.
  TypeInto("Text", "12345670");
  EXPECT_EQ(Told.size(), 1u) << Told.back();
  TypeInto("Text", "12345671");
  ASSERT_EQ(Told.size(), 2u) << code->Text() << " [" << code->EncodingError() << "]";
  EXPECT_NE(Told[1].find("Invalid check digit (EAN8)"), String::npos) << Told[1];
}

// A stored report holding such a barcode before a filled text object previews, prints,
// exports and opens in the designer without an error, and the object after it draws.
TEST_F(BarcodeDesignTest, AStoredReportWithARefusedBarcodeOpensAndDrawsItsOtherObjects) {
  auto* code = new TfrxBarCodeView(Data);
  code->SetName("BarCode1");
  code->SetBounds(10, 5, 150, 40);
  code->SetBarType(bcCodeUPC_A);
  code->SetText("123456789013");
  auto* after = new TfrxMemoView(Data);
  after->SetName("After");
  after->SetBounds(300, 5, 200, 40);
  after->SetColor(clBlack);
  const String file = (Dir / "refused.fr3").string();
  Report.SaveToFile(file);

  TfrxReport stored;
  stored.SetIniFile((Dir / "designer.ini").string());
  stored.EngineOptions()->SilentMode = true;
  stored.LoadFromFile(file);
  auto* loaded = dynamic_cast<TfrxBarCodeView*>(stored.FindObject("BarCode1"));
  ASSERT_NE(loaded, nullptr);
  ASSERT_FALSE(loaded->EncodingError().empty()) << loaded->Text() << " " << int(loaded->BarType());

  // The preview's page, and the same page on a printer-sized bitmap.
  ASSERT_TRUE(stored.PrepareReport());
  ASSERT_EQ(stored.PreviewPages()->Count(), 1);
  for (double scale : {1.0, 3.0}) {
    SCOPED_TRACE(scale);
    TBitmap page;
    page.SetSize(static_cast<int>(800 * scale), static_cast<int>(300 * scale));
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect{0, 0, page.Width(), page.Height()});
    ASSERT_NO_THROW(stored.PreviewPages()->DrawPage(0, page.Canvas(), scale, scale, 0, 0));
    TfrxReportPage* p = stored.PreviewPages()->GetPage(0);
    ASSERT_NE(p, nullptr);
    auto* memo = dynamic_cast<TfrxView*>(p->FindObject("After"));
    ASSERT_NE(memo, nullptr);
    const int x = static_cast<int>((memo->AbsLeft() + memo->Width() / 2 + p->LeftMargin() * fr01cm) * scale);
    const int y = static_cast<int>((memo->AbsTop() + memo->Height() / 2 + p->TopMargin() * fr01cm) * scale);
    EXPECT_EQ(static_cast<std::uint32_t>(page.Canvas()->Pixels(x, y)) & 0xFFFFFF, 0u) << "the object after the barcode is drawn";
  }

  // Exported, the whole page reaches the file.
  TfrxPDFExport pdf(nullptr);
  pdf.SetShowDialog(false);
  const String pdfFile = (Dir / "refused.pdf").string();
  pdf.SetFileName(pdfFile);
  bool exported = false;
  ASSERT_NO_THROW(exported = stored.PreviewPages()->Export(&pdf));
  EXPECT_TRUE(exported);
  EXPECT_GT(fs::file_size(pdfFile.c_str()), 0u);

  // The designer opens on it, tells nothing until the operator changes something, and draws
  // the object after the barcode.
  D = new TfrxDesignerForm(nullptr, &stored, false);
  D->SetWindowState(wsNormal);
  D->SetBounds(0, 0, 1024, 768);
  D->Show();
  H.RunUntilIdle();
  Repaint();
  EXPECT_TRUE(Told.empty()) << Told.front();
  auto* shownAfter = dynamic_cast<TfrxView*>(stored.FindObject("After"));
  ASSERT_NE(shownAfter, nullptr);
  EXPECT_EQ(H.Pixel(At(shownAfter->AbsLeft() + 100, shownAfter->AbsTop() + 20)) & 0xFFFFFF, 0u);
  delete D;  // before the report it shows
  D = nullptr;
}
