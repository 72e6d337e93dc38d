// The report library's own view of the printers: a shared list of printer objects, each
// knowing its papers, bins, resolution and unprintable margins and able to run a document.
// A stand-by printer takes the place of real ones when none is installed, so that report
// pages can still be laid out and previewed. Sizes are millimetres, resolutions dots per
// inch; the paper table holds tenths of millimetres.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Printers.h"  // TPrinterOrientation, shared with the class library's printer

class TPrinterDevice;
class TPrintDocument;
class TRawPrintDocument;
struct TDeviceMode;

// A row of the paper table: the paper number, its name (empty in every row) and its
// portrait width and height in tenths of millimetres.
struct TPaperInfo {
  int Typ;
  const char* Name;
  int X, Y;
};
// The 66 standard papers, numbers 1 to 68 without 48 and 49, ascending.
const std::vector<TPaperInfo>& frxPaperTable();

// Width and height in millimetres (portrait) of a paper number of the table; a number the
// table does not hold (custom sizes are 256) leaves both as they were and gives false.
bool PaperSizeOf(int PaperSize, double& Width, double& Height);

class TfrxCustomPrinter;

// The canvas a printer draws on. Fonts are sized for the printer: before every drawing
// change a font given at another resolution keeps its size in points at the printer's
// vertical resolution. The text layout recognises printer output by this class.
class TfrxPrinterCanvas : public TCanvas {
  TRAVEL_CLASS(TfrxPrinterCanvas, TCanvas)
public:
  explicit TfrxPrinterCanvas(TfrxCustomPrinter* APrinter = nullptr) : FPrinter(APrinter) {}
  TfrxCustomPrinter* Printer() const { return FPrinter; }
  // Font resolution fitted to the printer (also done before every drawing change).
  void UpdateFont();

protected:
  void Changing() override;

private:
  TfrxCustomPrinter* FPrinter;
};

class TfrxCustomPrinter {
public:
  TfrxCustomPrinter(const String& AName, const String& APort);
  virtual ~TfrxCustomPrinter();
  TfrxCustomPrinter(const TfrxCustomPrinter&) = delete;
  TfrxCustomPrinter& operator=(const TfrxCustomPrinter&) = delete;

  // Reads the printer's settings once; nothing when already initialised.
  virtual void Init() = 0;
  virtual void Abort() = 0;
  virtual void BeginDoc() = 0;
  virtual void BeginPage() = 0;
  virtual void BeginRawDoc() = 0;
  virtual void EndDoc() = 0;
  virtual void EndPage() = 0;
  virtual void EndRawDoc() = 0;
  virtual void WriteRaw(const String& Bytes) = 0;
  // The paper pages are laid out for; its size and unprintable margins become current.
  virtual void ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                                 TPrinterOrientation AOrientation) = 0;
  // The settings of the page about to print; Duplex 1 simplex, 2 vertical, 3 horizontal.
  virtual void ApplyPrintSettings(int APaperSize, double APaperWidth, double APaperHeight,
                                  TPrinterOrientation AOrientation, int ABin, int ACopies, int ADuplex) = 0;
  virtual void ShowPropertiesDialog() = 0;

  // Index of the first entry with that number; -1 when absent.
  int IndexOfBin(int Number) const;
  int IndexOfPaper(int Number) const;
  // Number of the entry with that text; the first entry's (7, 256) when absent.
  int BinByName(const String& Name) const;
  int PaperByName(const String& Name) const;
  // Number of the paper entry at Index of Papers; by Name when Index is outside the list.
  // A list's entries are told apart by their place: the stand-by printer's papers have no
  // names, and a name would always find the first of them.
  int PaperOfEntry(int Index, const String& Name) const;

  // The bin chosen in the properties dialog, -1 when none; it wins over every page's bin
  // until the document ends.
  int Bin() const { return FBin; }
  // Bin names, each with its number as its object; BinNumbers holds the numbers, in the
  // same order. The first entry is the default bin (7).
  TStringList* Bins() const { return FBins.get(); }
  const std::vector<int>& BinNumbers() const { return FBinNumbers; }
  // Paper names, each with its number as its object, and the numbers; the first entry is the
  // custom size (256).
  TStringList* Papers() const { return FPapers.get(); }
  const std::vector<int>& PaperNumbers() const { return FPaperNumbers; }
  TfrxPrinterCanvas* Canvas() const { return FCanvas.get(); }
  // The driver's defaults, read by Init.
  TPrinterOrientation DefaultOrientation() const { return FDefOrientation; }
  int DefaultPaper() const { return FDefPaper; }
  double DefaultPaperWidth() const { return FDefPaperWidth; }
  double DefaultPaperHeight() const { return FDefPaperHeight; }
  // The resolution, dots per inch: X horizontal, Y vertical.
  TPoint DPI() const { return TPoint{FDPIX, FDPIY}; }
  int DPIX() const { return FDPIX; }
  int DPIY() const { return FDPIY; }
  // When not empty the next document goes to this file instead of the printer.
  const String& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const String& Value) { FOutputFileName = Value; }
  bool Initialized() const { return FInitialized; }
  const String& Name() const { return FName; }
  int Paper() const { return FPaper; }
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  // Unprintable margins of the current paper.
  double LeftMargin() const { return FLeftMargin; }
  double TopMargin() const { return FTopMargin; }
  double RightMargin() const { return FRightMargin; }
  double BottomMargin() const { return FBottomMargin; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  // Where it prints.
  const String& Port() const { return FPort; }
  // A graphic document is open.
  bool Printing() const { return FPrinting; }
  // The document name given to the spooler.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }

protected:
  void AddBin(const String& Name, int Number);
  void AddPaper(const String& Name, int Number);

  int FBin = -1;
  std::unique_ptr<TStringList> FBins, FPapers;
  std::vector<int> FBinNumbers, FPaperNumbers;
  std::unique_ptr<TfrxPrinterCanvas> FCanvas;
  TPrinterOrientation FDefOrientation = poPortrait;
  int FDefPaper = 0;
  double FDefPaperWidth = 0, FDefPaperHeight = 0;
  int FDPIX = 0, FDPIY = 0;
  String FOutputFileName;
  bool FInitialized = false;
  String FName;
  int FPaper = 0;
  double FPaperWidth = 0, FPaperHeight = 0;
  double FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
  TPrinterOrientation FOrientation = poPortrait;
  String FPort;
  bool FPrinting = false;
  String FTitle;
};

// A printer of the machine: graphic documents drawn at its resolution and spooled to it (or
// to OutputFileName), raw documents passed to it as they are.
class TfrxPrinter : public TfrxCustomPrinter {
public:
  explicit TfrxPrinter(std::shared_ptr<TPrinterDevice> ADevice);
  ~TfrxPrinter() override;
  void Init() override;
  void Abort() override;
  void BeginDoc() override;
  void BeginPage() override;
  void BeginRawDoc() override;
  void EndDoc() override;
  void EndPage() override;
  void EndRawDoc() override;
  void WriteRaw(const String& Bytes) override;
  void ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                         TPrinterOrientation AOrientation) override;
  void ApplyPrintSettings(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                          int ABin, int ACopies, int ADuplex) override;
  // The printer's properties dialog over its settings: on OK they are the printer's, and
  // the paper source chosen becomes Bin, winning over every page's bin until the document
  // ends.
  void ShowPropertiesDialog() override;
  TPrinterDevice* Device() const { return FDevice.get(); }
  // The settings the next page prints with.
  const TDeviceMode* DeviceMode() const { return FMode.get(); }

private:
  // Resolution, paper size and unprintable margins from the device mode.
  void UpdateGeometry();
  std::shared_ptr<TPrinterDevice> FDevice;
  std::unique_ptr<TDeviceMode> FMode;
  std::unique_ptr<TPrintDocument> FDocument;
  std::unique_ptr<TRawPrintDocument> FRawDocument;
};

// Stands for a printer when none is installed: 600 dpi, A4 by default, every paper of the
// table, 5 mm margins; documents do nothing.
class TfrxVirtualPrinter : public TfrxCustomPrinter {
public:
  using TfrxCustomPrinter::TfrxCustomPrinter;
  void Init() override;
  void Abort() override {}
  void BeginDoc() override {}
  void BeginPage() override {}
  void BeginRawDoc() override {}
  void EndDoc() override {}
  void EndPage() override {}
  void EndRawDoc() override {}
  void WriteRaw(const String&) override {}
  void ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                         TPrinterOrientation AOrientation) override;
  void ApplyPrintSettings(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                          int ABin, int ACopies, int ADuplex) override;
  void ShowPropertiesDialog() override {}
};

// The list of printers and the current one. There is always a current printer: the stand-by
// printer when none is installed, the first printer when the default one is not listed.
class TfrxPrinters {
public:
  // The installed printers of the machine.
  TfrxPrinters();
  // These printers as the installed ones, DefaultName (when listed) current. Tests give
  // printers that record what they are asked to do.
  TfrxPrinters(std::vector<std::unique_ptr<TfrxCustomPrinter>> Installed, const String& DefaultName);
  ~TfrxPrinters();
  TfrxPrinters(const TfrxPrinters&) = delete;
  TfrxPrinters& operator=(const TfrxPrinters&) = delete;

  int Count() const { return static_cast<int>(FPrinterObjects.size()); }
  TfrxCustomPrinter* Items(int Index) const;
  // Case ignored; -1 when absent.
  int IndexOf(const String& Name) const;
  // Makes the printer current and initialises it; -1 means none.
  void SetPrinterIndex(int Value);
  int ActiveIndex() const { return FActiveIndex; }
  // The current printer.
  TfrxCustomPrinter* Printer() const;
  TStringList* PrinterNames() const { return FPrinterNames.get(); }
  bool HasInstalledPrinters() const { return FHasInstalledPrinters; }
  // The system's default printer, empty when there is none.
  String DefaultPrinterName() const { return FDefaultName; }

private:
  void Fill(std::vector<std::unique_ptr<TfrxCustomPrinter>> Installed);
  std::vector<std::unique_ptr<TfrxCustomPrinter>> FPrinterObjects;
  std::unique_ptr<TStringList> FPrinterNames;
  bool FHasInstalledPrinters = false;
  int FActiveIndex = -1;
  String FDefaultName;
};

// The shared printer list, made at first use with the default printer current.
TfrxPrinters* PrinterList();
// Puts another list in its place and gives back the old one (tests; none makes the next
// PrinterList call enumerate again).
std::unique_ptr<TfrxPrinters> frxSetPrinterList(std::unique_ptr<TfrxPrinters> List);
