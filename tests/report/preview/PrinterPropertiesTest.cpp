// The printer's properties dialog, opened with 属性(&P) of the print dialog over a printer of
// the test print server: it offers the printer's own trays, papers, sides, colour modes and
// qualities; what is chosen goes with the print job, and the tray chosen wins over every
// page's bin until the document ends.
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxPrinter.h"
#include "tests/platform/sys/CupsServer.h"
#include "tests/report/preview/PrintRunSupport.h"

using namespace travel::test;

namespace {

class PrinterPropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    TRAVEL_REQUIRE_CUPS();
    Server = std::make_unique<TUseCupsServer>();
    Saved = frxSetPrinterList(std::make_unique<TfrxPrinters>());
    const int index = PrinterList()->IndexOf(kCupsPrinter);
    ASSERT_GE(index, 0) << "the test printer is not listed";
    PrinterList()->SetPrinterIndex(index);
    Printer = dynamic_cast<TfrxPrinter*>(PrinterList()->Printer());
    ASSERT_NE(Printer, nullptr);

    // Two pages that ask for the manual feed, first and others alike.
    TfrxReportPage* page = AddRowsPage(Report, 2, 300, "行程单 [Line#]");
    page->SetPaperSize(9);
    page->SetBin(DMBIN_MANUAL);
    page->SetBinOtherPages(DMBIN_MANUAL);
    ASSERT_TRUE(Report.PrepareReport());
    ASSERT_EQ(Report.PreviewPages()->Count(), 2);
  }
  void TearDown() override {
    if (Server) frxSetPrinterList(std::move(Saved));
    Server.reset();
  }

  static TForm* Shown(const String& Caption) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TForm*>(Screen->Forms(i)); f != nullptr && f->Visible() && f->Caption() == Caption)
        return f;
    return nullptr;
  }
  static std::vector<String> Items(TComboBox* Box) {
    std::vector<String> items;
    for (int i = 0; i < Box->Items()->Count(); ++i) items.push_back(Box->Items()->Strings(i));
    return items;
  }
  static String Chosen(TComboBox* Box) { return Box->ItemIndex() >= 0 ? Box->Items()->Strings(Box->ItemIndex()) : ""; }
  void ClickOn(TControl* Control) { ClickMiddle(H, Control); }
  // Chooses the item as the keyboard does: the box focused, its index set, its change told.
  void Pick(TComboBox* Box, const String& Item) {
    const int index = Box->Items()->IndexOf(Item);
    ASSERT_GE(index, 0) << Item;
    Box->SetFocus();
    Box->SetItemIndex(index);
    if (Box->OnChange) Box->OnChange(Box);
  }
  TButton* Button(TForm* Form, const String& Caption) {
    for (int i = 0; i < Form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(Form->Controls(i)); b != nullptr && b->Caption() == Caption) return b;
    ADD_FAILURE() << "no button " << Caption;
    return nullptr;
  }
  // Runs the print with the report's title, through the print dialog when Dialog is set.
  bool PrintAs(const String& Title, bool Dialog) {
    Report.ReportOptions()->Name = Title;
    Report.PrintOptions()->ShowDialog = Dialog;
    return Report.PreviewPages()->Print();
  }

  THarness H;
  std::unique_ptr<TUseCupsServer> Server;
  std::unique_ptr<TfrxPrinters> Saved;
  TfrxPrinter* Printer = nullptr;
  TfrxReport Report;
};

}  // namespace

TEST_F(PrinterPropertiesTest, ChosenTrayWinsOverThePagesBinUntilTheDocumentEnds) {
  const String caption = String(kCupsPrinter) + " 属性";
  bool shown = false;
  H.Then([&] {
    TfrxPrintDialog* print = ShownPrintDialog();
    ASSERT_NE(print, nullptr);
    H.Then([&, print] {
      TForm* props = Shown(caption);
      ASSERT_NE(props, nullptr);
      shown = true;
      auto* source = dynamic_cast<TComboBox*>(props->FindComponent("SourceCB"));
      auto* paper = dynamic_cast<TComboBox*>(props->FindComponent("PaperCB"));
      auto* sides = dynamic_cast<TComboBox*>(props->FindComponent("SidesCB"));
      auto* color = dynamic_cast<TComboBox*>(props->FindComponent("ColorCB"));
      auto* quality = dynamic_cast<TComboBox*>(props->FindComponent("QualityCB"));
      ASSERT_TRUE(source && paper && sides && color && quality);
      // The printer's own choices, its current settings chosen.
      EXPECT_EQ(Items(source), (std::vector<String>{"自动选择", "纸盒 1", "纸盒 2", "手动进纸"}));
      EXPECT_EQ(Chosen(source), "自动选择");
      EXPECT_EQ(Items(paper).size(), 3u);
      EXPECT_EQ(Chosen(paper), "A4");
      EXPECT_EQ(Items(sides), (std::vector<String>{"单面打印", "双面打印 (长边翻转)", "双面打印 (短边翻转)"}));
      EXPECT_EQ(Chosen(sides), "单面打印");
      EXPECT_EQ(Items(color), (std::vector<String>{"黑白", "彩色"}));
      EXPECT_EQ(Chosen(color), "彩色");
      EXPECT_EQ(Items(quality), (std::vector<String>{"草稿", "标准", "高质量"}));
      EXPECT_EQ(Chosen(quality), "标准");
      for (TComboBox* box : {source, paper, sides, color, quality}) EXPECT_TRUE(box->Enabled());
      Pick(source, "纸盒 2");
      Pick(sides, "双面打印 (长边翻转)");
      Pick(color, "黑白");
      Pick(quality, "高质量");
      H.SaveScreen(::testing::TempDir() + "printer-properties.png");
      H.Then([&, print] {
        // Back in the print dialog, the tray chosen is the printer's bin.
        EXPECT_EQ(Shown(caption), nullptr);
        EXPECT_EQ(Printer->Bin(), DMBIN_USER + 1);
        ClickOn(print->OkB);
      });
      ClickOn(Button(props, "确定"));
    });
    ClickOn(print->PropButton);
  });
  ASSERT_TRUE(PrintAs("属性 纸盒二", true));
  EXPECT_TRUE(shown);
  // The document ended: the bin is the pages' again.
  EXPECT_EQ(Printer->Bin(), -1);
  std::map<String, String> job = FinishedJob(Server->Server, "属性 纸盒二");
  ASSERT_FALSE(job.empty()) << "no finished job";
  EXPECT_EQ(job["media-source"], "tray-2");  // not the manual feed the pages ask for
  EXPECT_EQ(job["sides"], "two-sided-long-edge");
  EXPECT_EQ(job["print-color-mode"], "monochrome");
  EXPECT_EQ(job["print-quality"], "high");
  EXPECT_EQ(FileStart(Server->Output, 5), "%PDF-");

  // The next document takes the pages' bin; the other settings stay the printer's.
  ASSERT_TRUE(PrintAs("属性 页面纸盒", false));
  job = FinishedJob(Server->Server, "属性 页面纸盒");
  ASSERT_FALSE(job.empty()) << "no finished job";
  EXPECT_EQ(job["media-source"], "manual");
  EXPECT_EQ(job["print-color-mode"], "monochrome");
  EXPECT_EQ(job["print-quality"], "high");
}

TEST_F(PrinterPropertiesTest, CancelLeavesTheSettingsAsTheyWere) {
  const TDeviceMode before = *Printer->DeviceMode();
  H.Then([&] {
    TForm* props = Shown(String(kCupsPrinter) + " 属性");
    ASSERT_NE(props, nullptr);
    Pick(dynamic_cast<TComboBox*>(props->FindComponent("SourceCB")), "纸盒 1");
    Pick(dynamic_cast<TComboBox*>(props->FindComponent("ColorCB")), "黑白");
    ClickOn(Button(props, "取消"));
  });
  Printer->ShowPropertiesDialog();
  EXPECT_EQ(Printer->Bin(), -1);
  EXPECT_EQ(*Printer->DeviceMode(), before);
  ASSERT_TRUE(PrintAs("属性 取消", false));
  std::map<String, String> job = FinishedJob(Server->Server, "属性 取消");
  ASSERT_FALSE(job.empty()) << "no finished job";
  EXPECT_EQ(job["media-source"], "manual");
  EXPECT_EQ(job["print-color-mode"], "color");
}
