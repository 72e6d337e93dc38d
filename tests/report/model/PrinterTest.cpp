// The printer list, the stand-by printer, the paper table and the printer canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "RecordingPrinter.h"
#include "platform/gfx/RecordingDC.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"

namespace {

// A list without installed printers: the stand-by printer only.
struct TNoPrinters {
  std::unique_ptr<TfrxPrinters> Old = frxSetPrinterList(
      std::make_unique<TfrxPrinters>(std::vector<std::unique_ptr<TfrxCustomPrinter>>{}, String()));
  ~TNoPrinters() { frxSetPrinterList(std::move(Old)); }
};

}  // namespace

TEST(PaperTableTest, SizesInMillimetresAndNumbersOutsideTheTableLeaveTheOutputs) {
  EXPECT_EQ(frxPaperTable().size(), 66u);
  struct TCase {
    int Paper;
    bool Found;
    double Width, Height;
  };
  const TCase cases[] = {{9, true, 210, 297},    {1, true, 215.9, 279.4}, {4, true, 431.8, 279.4},
                         {68, true, 322, 445},   {47, true, 220, 220},    {50, true, 235.5, 304.8},
                         {48, false, -1, -2},    {49, false, -1, -2},     {256, false, -1, -2},
                         {0, false, -1, -2},     {69, false, -1, -2},     {70, false, -1, -2}};
  for (const TCase& c : cases) {
    double w = -1, h = -2;
    EXPECT_EQ(PaperSizeOf(c.Paper, w, h), c.Found) << c.Paper;
    EXPECT_DOUBLE_EQ(w, c.Width) << c.Paper;
    EXPECT_DOUBLE_EQ(h, c.Height) << c.Paper;
  }
  int last = 0;
  for (const TPaperInfo& p : frxPaperTable()) {
    EXPECT_GT(p.Typ, last);
    EXPECT_STREQ(p.Name, "");
    last = p.Typ;
  }
}

TEST(VirtualPrinterTest, StandsInWhenNoPrinterIsInstalled) {
  TNoPrinters none;
  TfrxPrinters* list = PrinterList();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_FALSE(list->HasInstalledPrinters());
  EXPECT_EQ(list->ActiveIndex(), 0);
  TfrxCustomPrinter* p = list->Printer();
  ASSERT_NE(dynamic_cast<TfrxVirtualPrinter*>(p), nullptr);
  EXPECT_EQ(p->Name(), "虚拟");
  EXPECT_EQ(p->Port(), "");
  EXPECT_TRUE(p->Initialized());
  EXPECT_EQ(p->DPIX(), 600);
  EXPECT_EQ(p->DPIY(), 600);
  EXPECT_EQ(p->DPI().X, 600);
  EXPECT_EQ(p->DPI().Y, 600);
  EXPECT_EQ(p->DefaultPaper(), 9);
  EXPECT_EQ(p->DefaultOrientation(), poPortrait);
  EXPECT_DOUBLE_EQ(p->DefaultPaperWidth(), 210);
  EXPECT_DOUBLE_EQ(p->DefaultPaperHeight(), 297);
  EXPECT_EQ(p->Bin(), -1);
  // The custom size first, then every row of the table.
  ASSERT_EQ(p->Papers()->Count(), 67);
  EXPECT_EQ(p->Papers()->Strings(0), "自定义");
  EXPECT_EQ(p->PaperNumbers().front(), 256);
  EXPECT_EQ(p->PaperNumbers().back(), 68);
  // Every entry is named by its sheet and size, so each can be told apart and chosen by name.
  EXPECT_EQ(p->Papers()->Strings(9), "A4 210 x 297 毫米");
  EXPECT_EQ(p->Papers()->Strings(1), "Letter 215.9 x 279.4 毫米");
  for (int i = 0; i < p->Papers()->Count(); ++i) {
    EXPECT_FALSE(p->Papers()->Strings(i).empty()) << i;
    EXPECT_EQ(p->PaperByName(p->Papers()->Strings(i)), p->PaperNumbers()[static_cast<size_t>(i)])
        << p->Papers()->Strings(i);
  }
  ASSERT_EQ(p->Bins()->Count(), 1);
  EXPECT_EQ(p->Bins()->Strings(0), "缺省");
  EXPECT_EQ(p->BinNumbers().front(), 7);
  // Each entry carries its number as its object, as callers of the lists read it.
  for (int i = 0; i < p->Papers()->Count(); ++i)
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(p->Papers()->Objects(i)), p->PaperNumbers()[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(p->Papers()->Objects(1)), 1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(p->Bins()->Objects(0)), 7);
  // Initialising twice adds nothing.
  p->Init();
  EXPECT_EQ(p->Papers()->Count(), 67);
}

TEST(VirtualPrinterTest, ViewAndPrintSettings) {
  TfrxVirtualPrinter p("虚拟", "");
  p.Init();
  struct TCase {
    int Paper;
    double Width, Height;
    TPrinterOrientation Orientation;
    int ExpectPaper;
    double ExpectWidth, ExpectHeight;
  };
  const TCase cases[] = {
      {9, 0, 0, poPortrait, 9, 210, 297},
      // A landscape page takes the table's height as its width.
      {9, 0, 0, poLandscape, 9, 297, 210},
      {11, 1, 1, poPortrait, 11, 148, 210},
      // A custom size, and a number the table does not hold, keep the given size.
      {256, 100, 150, poPortrait, 256, 100, 150},
      {256, 150, 100, poLandscape, 256, 150, 100},
      {49, 120, 80, poPortrait, 256, 120, 80},
  };
  for (const TCase& c : cases) {
    p.ApplyViewSettings(c.Paper, c.Width, c.Height, c.Orientation);
    EXPECT_EQ(p.Paper(), c.ExpectPaper) << c.Paper;
    EXPECT_DOUBLE_EQ(p.PaperWidth(), c.ExpectWidth) << c.Paper;
    EXPECT_DOUBLE_EQ(p.PaperHeight(), c.ExpectHeight) << c.Paper;
    EXPECT_EQ(p.Orientation(), c.Orientation);
    EXPECT_DOUBLE_EQ(p.LeftMargin(), 5);
    EXPECT_DOUBLE_EQ(p.TopMargin(), 5);
    EXPECT_DOUBLE_EQ(p.RightMargin(), 5);
    EXPECT_DOUBLE_EQ(p.BottomMargin(), 5);
  }
  p.ApplyPrintSettings(8, 0, 0, poPortrait, 4, 3, 2);
  EXPECT_EQ(p.Paper(), 8);
  EXPECT_DOUBLE_EQ(p.PaperWidth(), 297);
  EXPECT_EQ(p.Bin(), 4);
  // Documents do nothing.
  p.BeginDoc();
  p.BeginPage();
  p.EndPage();
  p.EndDoc();
  EXPECT_FALSE(p.Printing());
}

TEST(CustomPrinterTest, PapersAndBinsByNameAndNumber) {
  TRecordingPrinter p("Office");
  p.Init();
  struct TCase {
    String Name;
    int Paper, Bin;
  };
  const TCase cases[] = {{"A5", 11, 7}, {"Manual", 256, 4}, {"自定义", 256, 7}, {"缺省", 256, 7}, {"Letter", 256, 7},
                         {"", 256, 7},  {"a5", 256, 7}};
  for (const TCase& c : cases) {
    EXPECT_EQ(p.PaperByName(c.Name), c.Paper) << c.Name;
    EXPECT_EQ(p.BinByName(c.Name), c.Bin) << c.Name;
  }
  EXPECT_EQ(p.IndexOfPaper(11), 2);
  EXPECT_EQ(p.IndexOfPaper(256), 0);
  EXPECT_EQ(p.IndexOfPaper(8), -1);
  EXPECT_EQ(p.IndexOfBin(4), 2);
  EXPECT_EQ(p.IndexOfBin(7), 0);
  EXPECT_EQ(p.IndexOfBin(2), -1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(p.Papers()->Objects(2)), 11);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(p.Bins()->Objects(2)), 4);
}

TEST(PrinterListTest, CurrentPrinterIndexOfAndSelection) {
  {
    TTestPrinters printers({"Office", "Front Desk", "Back Office"}, "front desk");
    TfrxPrinters* list = PrinterList();
    EXPECT_TRUE(list->HasInstalledPrinters());
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->PrinterNames()->CommaText(), "Office,\"Front Desk\",\"Back Office\"");
    // The default printer is current and initialised; the others wait for their selection.
    EXPECT_EQ(list->Printer(), printers[1]);
    EXPECT_EQ(printers[1]->InitCount, 1);
    EXPECT_EQ(printers[2]->InitCount, 0);
    EXPECT_EQ(list->IndexOf("BACK OFFICE"), 2);
    EXPECT_EQ(list->IndexOf("Nowhere"), -1);
    list->SetPrinterIndex(2);
    EXPECT_EQ(list->Printer(), printers[2]);
    EXPECT_EQ(printers[2]->InitCount, 1);
    list->SetPrinterIndex(-1);
    EXPECT_EQ(list->Printer(), nullptr);
  }
  {
    // A default printer that is not listed: the first printer is current, never none.
    TTestPrinters printers({"Office", "Front Desk"}, "Gone");
    EXPECT_EQ(PrinterList()->ActiveIndex(), 0);
    EXPECT_EQ(PrinterList()->Printer(), printers[0]);
    EXPECT_TRUE(printers[0]->Initialized());
  }
}

TEST(PrinterListTest, ReportSelectsThePrinterOfItsPrintOptions) {
  TTestPrinters printers({"Office", "Front Desk"});
  TfrxReport report;
  // The default "缺省" names no printer: nothing changes.
  EXPECT_EQ(report.PrintOptions()->Printer, "缺省");
  report.SelectPrinter();
  EXPECT_EQ(PrinterList()->ActiveIndex(), 0);
  report.PrintOptions()->Printer = "FRONT DESK";
  report.SelectPrinter();
  EXPECT_EQ(PrinterList()->ActiveIndex(), 1);
  report.PrintOptions()->Printer = "Gone";
  report.SelectPrinter();
  EXPECT_EQ(PrinterList()->ActiveIndex(), 1);
}

TEST(PrinterListTest, NewPagesTakeTheCurrentPrintersPaper) {
  TTestPrinters printers({"Office"});
  TfrxReport report;
  {
    TfrxReportPage page(&report);
    page.ResetToDefaults();
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
    EXPECT_DOUBLE_EQ(page.LeftMargin(), 10);
    EXPECT_DOUBLE_EQ(page.Width(), std::round(210 * fr01cm));
  }
  // A printer whose driver defaults to landscape Letter.
  std::vector<std::unique_ptr<TfrxCustomPrinter>> list;
  struct TLetter : TRecordingPrinter {
    using TRecordingPrinter::TRecordingPrinter;
    void Init() override {
      TRecordingPrinter::Init();
      FDefPaper = 1;
      FDefOrientation = poLandscape;
      FDefPaperWidth = 279.4;
      FDefPaperHeight = 215.9;
    }
  };
  list.push_back(std::make_unique<TLetter>("Letter"));
  auto old = frxSetPrinterList(std::make_unique<TfrxPrinters>(std::move(list), "Letter"));
  TfrxReportPage page(&report);
  page.ResetToDefaults();
  EXPECT_EQ(page.PaperSize(), 1);
  EXPECT_EQ(page.Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 279.4);
  EXPECT_DOUBLE_EQ(page.PaperHeight(), 215.9);
  EXPECT_DOUBLE_EQ(page.Height(), std::round(215.9 * fr01cm));
  frxSetPrinterList(std::move(old));
}

TEST(PrinterCanvasTest, FontsGivenAtAnotherResolutionKeepTheirSizeInPoints) {
  TRecordingPrinter p("Office", 600);
  p.Init();
  TRecordingDC dc(5000, 7000);
  dc.SetPixelsPerInch(600);
  TfrxPrinterCanvas* c = p.Canvas();
  EXPECT_EQ(c->Printer(), &p);
  c->SetHandle(&dc);
  // A font sized for the screen becomes a 10-point font at 600 dpi at the next drawing.
  c->Font()->SetPixelsPerInch(96);
  c->Font()->SetSize(10);
  EXPECT_EQ(c->Font()->Height(), -13);
  c->TextOut(10, 10, "Tour");
  EXPECT_EQ(c->Font()->PixelsPerInch(), 600);
  EXPECT_EQ(c->Font()->Size(), 10);
  EXPECT_EQ(c->Font()->Height(), -83);
  ASSERT_FALSE(dc.Operations().empty());
  EXPECT_EQ(dc.Operations().back().Font.Height, -83);
  // A height given at the printer's resolution is left alone.
  c->Font()->SetHeight(-50);
  c->Rectangle(0, 0, 10, 10);
  EXPECT_EQ(c->Font()->Height(), -50);
  c->SetHandle(nullptr);
}

TEST(PrinterCanvasTest, TextOnAPrinterIsSizedByTheDevicesResolution) {
  // The same memo drawn on a 300-dpi printer canvas and on a plain canvas at the same
  // scale: on the printer the font height is the device's 12 points, whatever the scale.
  TRecordingPrinter p("Office", 300);
  p.Init();
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxReportTitle(page);
  band->SetBounds(0, 0, 700, 100);
  auto* memo = new TfrxMemoView(band);
  memo->SetBounds(10, 10, 300, 60);
  memo->Font()->SetName("Arial");
  memo->Font()->SetSize(12);
  memo->Memo()->SetText("Beijing tours\nShanghai tours");
  struct TCase {
    double Scale;
    bool Printer;
    int Height;
  };
  const TCase cases[] = {{300 / 96.0, true, -50}, {1.0, true, -50}, {300 / 96.0, false, -50}, {1.0, false, -16}};
  // The advance of the first line: on a printer it follows the device whatever the scale.
  std::vector<int> advances;
  for (const TCase& c : cases) {
    TRecordingDC dc(4000, 4000);
    dc.SetPixelsPerInch(300);
    TCanvas plain;
    TCanvas* canvas = c.Printer ? static_cast<TCanvas*>(p.Canvas()) : &plain;
    canvas->SetHandle(&dc);
    memo->Draw(canvas, c.Scale, c.Scale, 0, 0);
    canvas->SetHandle(nullptr);
    int runs = 0;
    for (const TRecordedOp& op : dc.Operations()) {
      if (op.Kind != TRecordedOp::okText) continue;
      if (runs == 0) {
        int sum = 0;
        for (int d : op.Dx) sum += d;
        advances.push_back(sum);
      }
      ++runs;
      EXPECT_EQ(op.Font.Height, c.Height) << c.Scale << " " << c.Printer;
    }
    EXPECT_EQ(runs, 2) << c.Scale << " " << c.Printer;
  }
  ASSERT_EQ(advances.size(), 4u);
  EXPECT_GT(advances[0], 100);
  EXPECT_EQ(advances[1], advances[0]);
  EXPECT_EQ(advances[2], advances[0]);
  EXPECT_NEAR(advances[3], advances[0] / (300 / 96.0), 2);
}
