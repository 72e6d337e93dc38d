// The printers of the machine: the destinations of the CUPS server and, when asked for, file
// printers that write PDF files into a folder. Each printer tells its papers (by the Windows
// paper numbers the report templates store), bins, resolution and unprintable margins, answers
// the page geometry of a device mode as an information context would, and runs documents:
// graphic ones drawn on a device context at the printer's resolution and spooled to a PDF
// file, and raw ones passed to the printer as they are.
//
// Sizes are tenths of millimetres unless said otherwise; resolutions are dots per inch.
// No CUPS call leaves Printers.cpp; a server that does not answer gives an empty list after a
// short timeout, and a failing printer raises EPrinter with a clear message, never crashes.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

class TDeviceContext;

TRAVEL_DECLARE_EXCEPTION(EPrinter, Exception);

// Paper numbers (DMPAPER_*), bins (DMBIN_*), orientations and duplex modes as the Windows
// device mode numbers them.
enum : int {
  DMPAPER_LETTER = 1, DMPAPER_TABLOID = 3, DMPAPER_LEDGER = 4, DMPAPER_LEGAL = 5, DMPAPER_STATEMENT = 6,
  DMPAPER_EXECUTIVE = 7, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11, DMPAPER_B4 = 12, DMPAPER_B5 = 13,
  DMPAPER_FOLIO = 14, DMPAPER_10X14 = 16, DMPAPER_ENV_9 = 19, DMPAPER_ENV_10 = 20, DMPAPER_CSHEET = 24,
  DMPAPER_DSHEET = 25, DMPAPER_ESHEET = 26, DMPAPER_ENV_DL = 27, DMPAPER_ENV_C5 = 28, DMPAPER_ENV_C3 = 29,
  DMPAPER_ENV_C4 = 30, DMPAPER_ENV_C6 = 31, DMPAPER_ENV_C65 = 32, DMPAPER_ENV_B4 = 33, DMPAPER_ENV_B5 = 34,
  DMPAPER_ENV_B6 = 35, DMPAPER_ENV_ITALY = 36, DMPAPER_ENV_MONARCH = 37, DMPAPER_ENV_PERSONAL = 38,
  DMPAPER_ISO_B4 = 42, DMPAPER_JAPANESE_POSTCARD = 43, DMPAPER_A2 = 66, DMPAPER_A6 = 70,
  // A paper of its own size (PaperWidth x PaperLength); printer-specific papers are numbered
  // above it.
  DMPAPER_USER = 256
};
enum : int {
  DMBIN_UPPER = 1, DMBIN_LOWER = 2, DMBIN_MIDDLE = 3, DMBIN_MANUAL = 4, DMBIN_ENVELOPE = 5,
  DMBIN_ENVMANUAL = 6, DMBIN_AUTO = 7, DMBIN_TRACTOR = 8, DMBIN_LARGECAPACITY = 11, DMBIN_USER = 256
};
enum : int { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int { DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3 };
enum : int { DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2 };
enum : int { DMRES_DRAFT = -1, DMRES_LOW = -2, DMRES_MEDIUM = -3, DMRES_HIGH = -4 };

// The settings of a print: paper, orientation, copies, bin, duplex, colour and quality.
struct TDeviceMode {
  int PaperSize = DMPAPER_A4;
  int PaperWidth = 0;   // DMPAPER_USER: width, tenths of mm (portrait)
  int PaperLength = 0;  // DMPAPER_USER: length, tenths of mm (portrait)
  int Orientation = DMORIENT_PORTRAIT;
  int Copies = 1;
  bool Collate = false;
  int DefaultSource = DMBIN_AUTO;
  int Duplex = DMDUP_SIMPLEX;
  int Color = DMCOLOR_COLOR;
  int PrintQuality = DMRES_MEDIUM;
  bool operator==(const TDeviceMode&) const = default;
};

// What a printer lets the user choose beyond papers and bins: the sides (DMDUP_*), colour
// modes (DMCOLOR_*) and print qualities (DMRES_*) it offers, each in the printer's order.
// An empty list means the printer has no such choice.
struct TPrinterChoices {
  std::vector<int> Sides;
  std::vector<int> Colors;
  std::vector<int> Qualities;
};

// A paper a printer takes: its number, the name shown to the user, the printer's own name for
// it (a CUPS media name) and its portrait size with the unprintable margins.
struct TPrinterPaper {
  int Number = 0;
  String Name;
  String Media;
  int Width = 0;   // tenths of mm
  int Height = 0;
  // Unprintable margins, hundredths of mm (portrait).
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TPrinterBin {
  int Number = 0;
  String Name;
  String Source;  // the printer's own name for it (a CUPS media source), empty for the automatic bin
};

// What an information context answers for a device mode, in device pixels at the printer's
// resolution: PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y and HORZRES/VERTRES.
struct TPageGeometry {
  int PhysicalWidth = 0, PhysicalHeight = 0;
  int OffsetX = 0, OffsetY = 0;
  int PrintableWidth = 0, PrintableHeight = 0;
};

// The standard papers: each row's Windows number, display name, CUPS (PWG) media name and
// portrait size in tenths of mm.
struct TStandardPaper {
  int Number;
  const char* Name;
  const char* Media;
  int Width, Height;
};
const std::vector<TStandardPaper>& StandardPapers();
// The standard paper of a number, or null.
const TStandardPaper* FindStandardPaper(int Number);
// The paper number of a media name (a PWG name such as "iso_a4_210x297mm" or a driver name
// such as "A4"), else of the standard paper of that size (portrait, within 1 mm); 0 when none.
int PaperNumberOfMedia(const String& Media, int Width = 0, int Height = 0);
// The bin number of a CUPS media source ("auto" 7, "manual" 4, "top" 1 ...); 0 when it has none.
int BinNumberOfSource(const String& Source);
// The name an operator sees for a CUPS media source ("tray-2" 纸盒 2, "manual" 手动进纸 ...);
// a source of no known kind keeps the printer's own name.
String BinNameOfSource(const String& Source);

class TPrintDocument;
class TRawPrintDocument;

// One printer. Its capabilities are read on first use; a printer that cannot be read keeps
// A4 at 600 dpi with no margins, so that pages can still be laid out for it.
class TPrinterDevice : public std::enable_shared_from_this<TPrinterDevice> {
public:
  virtual ~TPrinterDevice();
  const String& Name() const { return FName; }
  // Where it prints: the CUPS device or the folder of a file printer.
  const String& Location() const { return FLocation; }
  virtual bool IsFilePrinter() const { return false; }

  int DPIX();
  int DPIY();
  // The printer's current settings (its default paper, bin and sides).
  TDeviceMode DefaultMode();
  // Every paper the printer takes (at least one), and every bin; the automatic bin first.
  const std::vector<TPrinterPaper>& Papers();
  const std::vector<TPrinterBin>& Bins();
  const TPrinterChoices& Choices();
  // The paper of a number on this printer, or null.
  const TPrinterPaper* FindPaper(int Number);
  // The paper size of a device mode in tenths of mm, turned for landscape.
  void PaperExtent(const TDeviceMode& Mode, int& Width, int& Height);
  // Page size, printable area and its offset for a device mode.
  TPageGeometry Geometry(const TDeviceMode& Mode);

  // Starts a graphic document. With OutputFile the PDF goes to that file instead of the
  // printer. Raises EPrinter when the spool cannot be created.
  std::unique_ptr<TPrintDocument> BeginDoc(const String& Title, const String& OutputFile = String());
  // Starts a raw document: the bytes written go to the printer unchanged (to OutputFile when
  // given).
  std::unique_ptr<TRawPrintDocument> BeginRawDoc(const String& Title, const String& OutputFile = String());

protected:
  TPrinterDevice(String Name, String Location);
  // Fills FDpiX/FDpiY, FPapers, FBins, FChoices and FDefault (called once, under the lock).
  virtual void Load() = 0;
  // Delivers a finished document (a PDF file, or the raw bytes) to the printer; raises
  // EPrinter when the printer refuses it.
  virtual void Deliver(const String& SpoolFile, const String& Title, const TDeviceMode& Mode, bool Raw) = 0;
  // The file a document is written to when the printer itself writes files (file printers);
  // empty when documents go to Deliver.
  virtual String DocumentFileFor(const String& Title, bool Raw);
  // The paper of a number among those loaded so far, or null (does not load).
  const TPrinterPaper* PaperOf(int Number) const;

  int FDpiX = 600, FDpiY = 600;
  std::vector<TPrinterPaper> FPapers;
  std::vector<TPrinterBin> FBins;
  TPrinterChoices FChoices;
  TDeviceMode FDefault;

private:
  friend class TPrintDocument;
  friend class TRawPrintDocument;
  void EnsureLoaded();
  String FName;
  String FLocation;
  bool FLoaded = false;
  std::mutex FLock;
};

// A graphic document being printed. Pages are drawn on Canvas() between StartPage and
// EndPage; each page takes its own device mode (paper and orientation may change per page;
// copies, collation and duplex come from the first page). EndDoc delivers it; Abort, or
// destroying the document before EndDoc, throws the spool away and leaves no file.
class TPrintDocument {
public:
  ~TPrintDocument();
  TPrintDocument(const TPrintDocument&) = delete;
  TPrintDocument& operator=(const TPrintDocument&) = delete;

  TPrinterDevice& Printer() const { return *FPrinter; }
  const String& Title() const { return FTitle; }
  // The file the document goes to (the output file, or the spool).
  const String& FileName() const { return FTarget; }

  // Starts a page; returns the context to draw it on, sized to the page's physical size at
  // the printer's resolution (origin at the paper's corner).
  TDeviceContext* StartPage(const TDeviceMode& Mode);
  void EndPage();
  // The context of the open page, or null between pages.
  TDeviceContext* Canvas() const;
  int PageCount() const { return FPages; }
  bool PageOpen() const { return FPageOpen; }
  // Ends the last page when open and delivers the document. Raises EPrinter when the file
  // cannot be written or the printer refuses the job; the spool is removed either way.
  void EndDoc();
  void Abort();
  bool Printing() const { return FState == sPrinting; }
  bool Aborted() const { return FState == sAborted; }

private:
  friend class TPrinterDevice;
  TPrintDocument(std::shared_ptr<TPrinterDevice> Printer, String Title, String OutputFile);
  struct TSurface;
  std::shared_ptr<TPrinterDevice> FPrinter;
  String FTitle;
  String FOutput;
  String FSpool;
  String FTarget;
  std::unique_ptr<TSurface> FSurface;
  TDeviceMode FJobMode;
  int FPages = 0;
  bool FPageOpen = false;
  enum { sPrinting, sDone, sAborted } FState = sPrinting;
};

// A raw document: bytes in the printer's own language.
class TRawPrintDocument {
public:
  ~TRawPrintDocument();
  TRawPrintDocument(const TRawPrintDocument&) = delete;
  TRawPrintDocument& operator=(const TRawPrintDocument&) = delete;
  void Write(const void* Data, std::size_t Size);
  // Delivers the bytes; raises EPrinter when that fails.
  void EndDoc();
  void Abort();

private:
  friend class TPrinterDevice;
  TRawPrintDocument(std::shared_ptr<TPrinterDevice> Printer, String Title, String OutputFile);
  std::shared_ptr<TPrinterDevice> FPrinter;
  String FTitle;
  String FOutput;
  String FSpool;
  String FTarget;
  int FFd = -1;
  bool FOpen = true;
};

// The printers of the machine: the CUPS destinations first, then the file printers.
class TSystemPrinters {
public:
  static TSystemPrinters& Instance();

  // The list, asked of CUPS at first use. Empty when no server answers and no file printer
  // was added.
  std::vector<std::shared_ptr<TPrinterDevice>> Printers();
  std::vector<String> Names();
  // The printer of a name (compared without case), or null.
  std::shared_ptr<TPrinterDevice> Find(const String& Name);
  int IndexOf(const String& Name);
  // CUPS's default destination (or the user's lpoptions default); else the first printer;
  // empty without printers.
  String DefaultPrinterName();
  // Forgets the list; the next call asks CUPS again (file printers stay).
  void Refresh();

  // A printer that writes each document as a PDF file into Folder (created when missing).
  // TRAVEL_FILE_PRINTER naming a folder adds one named FilePrinterName at first use.
  std::shared_ptr<TPrinterDevice> AddFilePrinter(const String& Name, const String& Folder);
  void RemoveFilePrinter(const String& Name);

private:
  TSystemPrinters();
  void EnsureListed();
  std::mutex FLock;
  bool FListed = false;
  std::vector<std::shared_ptr<TPrinterDevice>> FCups;
  String FCupsDefault;
  std::vector<std::shared_ptr<TPrinterDevice>> FFiles;
};

// The name of the file printer made from TRAVEL_FILE_PRINTER.
extern const char* const FilePrinterName;

class TCanvas;
class TStrings;
class TStringList;
class TRecordingDC;

enum TPrinterOrientation { poPortrait, poLandscape };

// The program's printer as the class library has it: the printer chosen by PrinterIndex, its
// settings, and one document at a time drawn on Canvas. While printing, the canvas's origin
// is the top-left corner of the printable area and PageWidth x PageHeight its size, in the
// printer's device pixels; between documents the canvas measures text at the printer's
// resolution.
class TPrinter : public TObject {
  TRAVEL_CLASS(TPrinter, TObject)
public:
  TPrinter();
  ~TPrinter() override;

  // The printers' names (asked of the system on first use and by Refresh).
  TStrings* Printers();
  void Refresh();
  // The chosen printer; -1 chooses the default one. Raises EPrinter for an index out of range
  // or while printing.
  int PrinterIndex();
  void SetPrinterIndex(int Value);
  // The chosen printer, or null when there is none.
  std::shared_ptr<TPrinterDevice> Device();

  // The settings of the next document: paper, orientation, copies, bin and sides. A new
  // printer starts with its own defaults.
  TDeviceMode DeviceMode();
  void SetDeviceMode(const TDeviceMode& Value);
  TPrinterOrientation Orientation() { return DeviceMode().Orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait; }
  void SetOrientation(TPrinterOrientation Value);
  int Copies() { return DeviceMode().Copies; }
  void SetCopies(int Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // When not empty, the next document is written to this PDF file instead of the printer.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }

  TCanvas* Canvas();
  // Raises EPrinter "没有安装打印机" without printers, and when already printing.
  void BeginDoc();
  // Raises EPrinter when the document cannot be delivered.
  void EndDoc();
  void NewPage();
  void Abort();
  bool Printing() const { return FDocument != nullptr; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  int PageWidth();
  int PageHeight();

private:
  std::unique_ptr<TStringList> FPrinters;
  bool FListed = false;
  int FIndex = -1;
  std::shared_ptr<TPrinterDevice> FDevice;
  std::optional<TDeviceMode> FMode;
  String FTitle;
  String FFileName;
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TRecordingDC> FMeasure;
  std::unique_ptr<TPrintDocument> FDocument;
  bool FAborted = false;
  int FPageNumber = 0;
  void EnsureListed();
  void StartPage();
  TPrinterDevice& Require();
};

// The program's printer (made on first use).
TPrinter* Printer();
// Replaces it; returns the previous one, which the caller then owns.
TPrinter* SetPrinter(TPrinter* NewPrinter);
