// A printer that records what the print run asks of it, and the printer list that makes it
// the current printer for the length of a test.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "report/model/frxPrinter.h"

class TRecordingPrinter : public TfrxCustomPrinter {
public:
  explicit TRecordingPrinter(const String& AName, int Dpi = 300) : TfrxCustomPrinter(AName, "usb:" + AName), FDpi(Dpi) {}

  // "BeginDoc Title", "Settings paper=9 bin=7 copies=1 duplex=1", "Page <texts>", "EndDoc",
  // "Abort" ...
  std::vector<String> Log;
  // The texts drawn on each page, in printing order.
  std::vector<String> Pages;
  // The fonts of the text runs of the last page.
  std::vector<TLogFont> Fonts;
  int InitCount = 0;
  int PropertiesShown = 0;
  // Starting this page (1-based, in printing order) fails as a jammed printer would.
  int FailAtPage = 0;

  void Init() override {
    if (FInitialized) return;
    ++InitCount;
    FDPIX = FDPIY = FDpi;
    FDefPaper = 9;
    FDefPaperWidth = 210;
    FDefPaperHeight = 297;
    AddPaper("A4", 9);
    AddPaper("A5", 11);
    AddBin("Upper", 1);
    AddBin("Manual", 4);
    FInitialized = true;
  }
  void Abort() override {
    Log.push_back("Abort");
    FPrinting = false;
  }
  void BeginDoc() override {
    Log.push_back("BeginDoc " + FTitle + (FOutputFileName.empty() ? String() : " to " + FOutputFileName));
    FPrinting = true;
  }
  void BeginPage() override {
    if (FailAtPage == static_cast<int>(Pages.size()) + 1) throw Exception("paper jam");
    FDC = std::make_unique<TRecordingDC>(static_cast<int>(FPaperWidth / 25.4 * FDpi),
                                         static_cast<int>(FPaperHeight / 25.4 * FDpi));
    FDC->SetPixelsPerInch(FDpi);
    FCanvas->SetHandle(FDC.get());
  }
  void EndPage() override {
    Pages.push_back(FDC->Text());
    Fonts.clear();
    for (const TRecordedOp& op : FDC->Operations())
      if (op.Kind == TRecordedOp::okText) Fonts.push_back(op.Font);
    Log.push_back("Page " + Pages.back());
    FCanvas->SetHandle(nullptr);
  }
  void EndDoc() override {
    Log.push_back("EndDoc");
    FPrinting = false;
    FBin = -1;
  }
  void BeginRawDoc() override { Log.push_back("BeginRawDoc"); }
  void EndRawDoc() override { Log.push_back("EndRawDoc"); }
  void WriteRaw(const String& Bytes) override { Log.push_back("Raw " + Bytes); }
  void ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                         TPrinterOrientation AOrientation) override {
    FPaper = APaperSize;
    FPaperWidth = APaperWidth;
    FPaperHeight = APaperHeight;
    FOrientation = AOrientation;
    FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 4;
  }
  void ApplyPrintSettings(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                          int ABin, int ACopies, int ADuplex) override {
    ApplyViewSettings(APaperSize, APaperWidth, APaperHeight, AOrientation);
    Log.push_back(Format("Settings paper=%d bin=%d copies=%d duplex=%d", {APaperSize, ABin, ACopies, ADuplex}));
  }
  void ShowPropertiesDialog() override { ++PropertiesShown; }

  // Only what was printed, without the settings lines.
  std::vector<String> Printed() const {
    std::vector<String> out;
    for (const String& s : Log)
      if (s.rfind("Settings", 0) != 0) out.push_back(s);
    return out;
  }

private:
  int FDpi;
  std::unique_ptr<TRecordingDC> FDC;
};

// Installs a printer list of recording printers (the first current) for the test's length
// and puts the previous list back afterwards.
class TTestPrinters {
public:
  explicit TTestPrinters(std::vector<String> Names = {"Office"}, const String& Default = String()) {
    std::vector<std::unique_ptr<TfrxCustomPrinter>> list;
    for (const String& n : Names) {
      auto p = std::make_unique<TRecordingPrinter>(n);
      FPrinters.push_back(p.get());
      list.push_back(std::move(p));
    }
    FOld = frxSetPrinterList(std::make_unique<TfrxPrinters>(std::move(list), Default));
  }
  ~TTestPrinters() { frxSetPrinterList(std::move(FOld)); }
  TTestPrinters(const TTestPrinters&) = delete;
  TTestPrinters& operator=(const TTestPrinters&) = delete;
  TRecordingPrinter* operator[](size_t Index) const { return FPrinters[Index]; }

private:
  std::vector<TRecordingPrinter*> FPrinters;
  std::unique_ptr<TfrxPrinters> FOld;
};
