#include "report/model/frxPrinter.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "platform/gfx/DeviceContext.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/PrintDialogs.h"
#include "platform/sys/Printers.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPrinterCanvas, TCanvas)

namespace {

// This number means that the caller's width and height count instead of a listed sheet. The base
// constructor enters it in each paper list, so a driver's entry with the same number is skipped.
constexpr int kCustomPaper = 256;
constexpr int kDefaultBin = 7;
constexpr int kA4 = 9;

}  // namespace

// Sizes are in tenths of a millimetre, so 2100 by 2970 is 210 by 297 mm. The numbers are not
// contiguous (47 is followed by 50), so search by Typ and don't index by it.
const std::vector<TPaperInfo>& frxPaperTable() {
  static const std::vector<TPaperInfo> table = {
      {1, "", 2159, 2794},  {2, "", 2159, 2794},  {3, "", 2794, 4318},  {4, "", 4318, 2794},
      {5, "", 2159, 3556},  {6, "", 1397, 2159},  {7, "", 1842, 2667},  {8, "", 2970, 4200},
      {9, "", 2100, 2970},  {10, "", 2100, 2970}, {11, "", 1480, 2100}, {12, "", 2500, 3540},
      {13, "", 1820, 2570}, {14, "", 2159, 3302}, {15, "", 2150, 2750}, {16, "", 2540, 3556},
      {17, "", 2794, 4318}, {18, "", 2159, 2794}, {19, "", 984, 2254},  {20, "", 1048, 2413},
      {21, "", 1143, 2635}, {22, "", 1207, 2794}, {23, "", 1270, 2921}, {24, "", 4318, 5588},
      {25, "", 5588, 8636}, {26, "", 8636, 11176}, {27, "", 1100, 2200}, {28, "", 1620, 2290},
      {29, "", 3240, 4580}, {30, "", 2290, 3240}, {31, "", 1140, 1620}, {32, "", 1140, 2290},
      {33, "", 2500, 3530}, {34, "", 1760, 2500}, {35, "", 1760, 1250}, {36, "", 1100, 2300},
      {37, "", 984, 1905},  {38, "", 920, 1651},  {39, "", 3778, 2794}, {40, "", 2159, 3048},
      {41, "", 2159, 3302}, {42, "", 2500, 3530}, {43, "", 1000, 1480}, {44, "", 2286, 2794},
      {45, "", 2540, 2794}, {46, "", 3810, 2794}, {47, "", 2200, 2200}, {50, "", 2355, 3048},
      {51, "", 2355, 3810}, {52, "", 2969, 4572}, {53, "", 2354, 3223}, {54, "", 2101, 2794},
      {55, "", 2100, 2970}, {56, "", 2355, 3048}, {57, "", 2270, 3560}, {58, "", 3050, 4870},
      {59, "", 2159, 3223}, {60, "", 2100, 3300}, {61, "", 1480, 2100}, {62, "", 1820, 2570},
      {63, "", 3220, 4450}, {64, "", 1740, 2350}, {65, "", 2010, 2760}, {66, "", 4200, 5940},
      {67, "", 2970, 4200}, {68, "", 3220, 4450}};
  return table;
}

// Gives the size in millimetres. For an unknown number it returns false and leaves Width and
// Height untouched, which lets a caller preload them with a fallback.
bool PaperSizeOf(int PaperSize, double& Width, double& Height) {
  for (const TPaperInfo& p : frxPaperTable())
    if (p.Typ == PaperSize) {
      Width = p.X / 10.0;
      Height = p.Y / 10.0;
      return true;
    }
  return false;
}

namespace {

// "A4 210 x 297 毫米": the sheet's usual name, then its size.
String StandByPaperName(const TPaperInfo& P) {
  // Indexed by paper number, so the order must match the table; the blanks at 0, 48 and 49 keep
  // later names in their places.
  static const char* const kNames[] = {
      "",          "Letter",        "Letter 小号",  "Tabloid",      "Ledger",        "Legal",
      "Statement", "Executive",     "A3",           "A4",           "A4 小号",       "A5",
      "B4 (JIS)",  "B5 (JIS)",      "Folio",        "Quarto",       "10x14",         "11x17",
      "Note",      "信封 #9",       "信封 #10",     "信封 #11",     "信封 #12",      "信封 #14",
      "C 型纸",    "D 型纸",        "E 型纸",       "信封 DL",      "信封 C5",       "信封 C3",
      "信封 C4",   "信封 C6",       "信封 C65",     "信封 B4",      "信封 B5",       "信封 B6",
      "信封 Italy", "信封 Monarch", "信封 6 3/4",   "美国标准复写纸", "德国标准复写纸", "德国法律复写纸",
      "B4 (ISO)",  "日本明信片",    "9x11",         "10x11",        "15x11",         "邀请函信封",
      "",          "",              "Letter 加大",  "Legal 加大",   "Tabloid 加大",  "A4 加大",
      "Letter 横向", "A4 横向",     "Letter 加大横向", "Super A/A4", "Super B/A3",   "Letter Plus",
      "A4 Plus",   "A5 横向",       "B5 (JIS) 横向", "A3 加大",     "A5 加大",       "B5 (ISO) 加大",
      "A2",        "A3 横向",       "A3 加大横向"};
  // Whole millimetres are shown without a decimal: 2970 becomes 297, while 2159 goes through the
  // one-decimal format as 215.9.
  auto mm = [](int Tenths) { return Tenths % 10 == 0 ? IntToStr(Tenths / 10) : FormatFloat("0.0", Tenths / 10.0); };
  const String size = mm(P.X) + " x " + mm(P.Y) + " 毫米";
  const bool named = P.Typ > 0 && P.Typ < static_cast<int>(std::size(kNames)) && kNames[P.Typ][0] != 0;
  return named ? String(kNames[P.Typ]) + " " + size : size;
}

}  // namespace

// ---------------- TfrxPrinterCanvas ----------------

void TfrxPrinterCanvas::UpdateFont() {
  // Brings the font to the printer's vertical resolution. The size is read before the resolution
  // changes and set again after it, so the text keeps its nominal size. Without a printer or a
  // known resolution the font stays as it is.
  if (FPrinter == nullptr || FPrinter->DPIY() <= 0) return;
  TFont* font = Font();
  if (font->PixelsPerInch() == FPrinter->DPIY()) return;
  const int size = font->Size();
  font->SetPixelsPerInch(FPrinter->DPIY());
  font->SetSize(size);
}

void TfrxPrinterCanvas::Changing() {
  // The font is matched before the inherited handling, so a font assigned in the middle of a page
  // also gets the printer's resolution.
  UpdateFont();
  TCanvas::Changing();
}

// ---------------- TfrxCustomPrinter ----------------

TfrxCustomPrinter::TfrxCustomPrinter(const String& AName, const String& APort)
    : FBins(std::make_unique<TStringList>()),
      FPapers(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TfrxPrinterCanvas>(this)),
      FName(AName),
      FPort(APort) {
  // These two entries must come first: a lookup by name falls back to the first number, and they
  // also keep the number lists from being empty.
  AddBin(frxResString("prDefault"), kDefaultBin);
  AddPaper(frxResString("prCustom"), kCustomPaper);
}

TfrxCustomPrinter::~TfrxCustomPrinter() = default;

// Each entry's object is its number, as readers of the lists take it; the parallel number
// lists hold the same.
void TfrxCustomPrinter::AddBin(const String& Name, int Number) {
  FBins->AddObject(Name, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Number)));
  // Names and numbers are matched by position, so both lists must grow together and keep the same
  // order.
  FBinNumbers.push_back(Number);
}

void TfrxCustomPrinter::AddPaper(const String& Name, int Number) {
  FPapers->AddObject(Name, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Number)));
  FPaperNumbers.push_back(Number);
}

namespace {

int IndexOfNumber(const std::vector<int>& Numbers, int Number) {
  auto it = std::find(Numbers.begin(), Numbers.end(), Number);
  return it == Numbers.end() ? -1 : static_cast<int>(it - Numbers.begin());
}

// Compares names exactly. With duplicate names the first one wins, and an unknown name gives the
// first entry's number.
int NumberOfName(TStringList* Names, const std::vector<int>& Numbers, const String& Name) {
  for (int i = 0; i < Names->Count(); ++i)
    if (Names->Strings(i) == Name) return Numbers[static_cast<size_t>(i)];
  return Numbers.front();
}

}  // namespace

int TfrxCustomPrinter::IndexOfBin(int Number) const { return IndexOfNumber(FBinNumbers, Number); }
int TfrxCustomPrinter::IndexOfPaper(int Number) const { return IndexOfNumber(FPaperNumbers, Number); }
int TfrxCustomPrinter::BinByName(const String& Name) const { return NumberOfName(FBins.get(), FBinNumbers, Name); }
int TfrxCustomPrinter::PaperByName(const String& Name) const {
  return NumberOfName(FPapers.get(), FPaperNumbers, Name);
}

// The index comes first because two papers may share a name, which a search by name could not tell
// apart. The name decides only when the index is out of range.
int TfrxCustomPrinter::PaperOfEntry(int Index, const String& Name) const {
  if (Index >= 0 && Index < static_cast<int>(FPaperNumbers.size())) return FPaperNumbers[static_cast<size_t>(Index)];
  return PaperByName(Name);
}

// ---------------- TfrxPrinter ----------------

TfrxPrinter::TfrxPrinter(std::shared_ptr<TPrinterDevice> ADevice)
    : TfrxCustomPrinter(ADevice->Name(), ADevice->Location()), FDevice(std::move(ADevice)) {}

TfrxPrinter::~TfrxPrinter() {
  // A document still open when the program ends is thrown away, never half delivered.
  if (FDocument) FDocument->Abort();
  if (FRawDocument) FRawDocument->Abort();
}

void TfrxPrinter::Init() {
  // Can be called repeatedly: after a success it returns at once. Other methods call it first and
  // then test FMode, which is null after a failed read.
  if (FInitialized) return;
  try {
    FMode = std::make_unique<TDeviceMode>(FDevice->DefaultMode());
    FDPIX = FDevice->DPIX();
    FDPIY = FDevice->DPIY();
    const TPageGeometry g = FDevice->Geometry(*FMode);
    FDefPaper = FMode->PaperSize;
    // Pixels over dots per inch gives inches, and 25.4 turns them into millimetres: 4960 pixels at
    // 600 dpi is about 209.97 mm.
    FDefPaperWidth = g.PhysicalWidth / static_cast<double>(FDPIX) * 25.4;
    FDefPaperHeight = g.PhysicalHeight / static_cast<double>(FDPIY) * 25.4;
    FDefOrientation = FMode->Orientation != DMORIENT_PORTRAIT ? poLandscape : poPortrait;
    // Every paper and bin the driver reports, however many.
    for (const TPrinterPaper& p : FDevice->Papers())
      if (p.Number != kCustomPaper) AddPaper(p.Name, p.Number);
    for (const TPrinterBin& b : FDevice->Bins())
      if (b.Number != kDefaultBin) AddBin(b.Name, b.Number);
    FInitialized = true;
  } catch (const EPrinter&) {
    // Settings that cannot be read leave the printer uninitialised; the next selection
    // tries again.
    FMode.reset();
  }
}

void TfrxPrinter::UpdateGeometry() {
  // Works from FMode, which must exist and already hold the new settings. Resolution is read again
  // too, since the conversions below depend on it.
  FDPIX = FDevice->DPIX();
  FDPIY = FDevice->DPIY();
  const TPageGeometry g = FDevice->Geometry(*FMode);
  const double dx = FDPIX, dy = FDPIY;
  FPaperHeight = g.PhysicalHeight / dy * 25.4;
  FPaperWidth = g.PhysicalWidth / dx * 25.4;
  FLeftMargin = g.OffsetX / dx * 25.4;
  FTopMargin = g.OffsetY / dy * 25.4;
  // The far margins are what remains of the sheet: 210 mm of paper with 200 mm printable and a
  // left margin of 4 leaves 6 on the right.
  FRightMargin = FPaperWidth - g.PrintableWidth / dx * 25.4 - FLeftMargin;
  FBottomMargin = FPaperHeight - g.PrintableHeight / dy * 25.4 - FTopMargin;
}

void TfrxPrinter::ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                                    TPrinterOrientation AOrientation) {
  Init();
  if (!FMode) return;
  if (APaperSize != kCustomPaper) {
    FMode->PaperSize = APaperSize;
    FMode->Orientation = AOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    UpdateGeometry();
  } else {
    // A custom paper is laid out with the margins of A4.
    ApplyViewSettings(kA4, APaperWidth, APaperHeight, AOrientation);
    // Only the sheet size is replaced; the margins and the device mode stay those of the A4 call.
    // The given sides are taken as they are, without turning them for landscape.
    FPaperWidth = APaperWidth;
    FPaperHeight = APaperHeight;
  }
  // Must follow the branches, because the nested call for a custom paper has just set FPaper to
  // A4.
  FPaper = APaperSize;
  FOrientation = AOrientation;
}

void TfrxPrinter::ApplyPrintSettings(int APaperSize, double APaperWidth, double APaperHeight,
                                     TPrinterOrientation AOrientation, int ABin, int ACopies, int ADuplex) {
  Init();
  if (!FMode) return;
  FMode->PaperSize = APaperSize;
  if (APaperSize == kCustomPaper) {
    // The device mode holds the paper upright; a landscape page gives its sides turned.
    const bool turned = AOrientation == poLandscape;
    // Tenths of a millimetre to the nearest, a half going to the even one.
    FMode->PaperWidth = static_cast<int>(std::nearbyint((turned ? APaperHeight : APaperWidth) * 10));
    // A landscape page of 297 by 210 mm is stored as width 2100 and length 2970; the orientation
    // field below carries the turn.
    FMode->PaperLength = static_cast<int>(std::nearbyint((turned ? APaperWidth : APaperHeight) * 10));
  }
  FMode->Orientation = AOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  FMode->Copies = ACopies;
  // A bin picked in the properties dialog outranks the one passed in; -1 means that none was
  // picked.
  FMode->DefaultSource = FBin != -1 ? FBin : ABin;
  // A simplex request leaves the mode's duplex field alone, so a value already set there stays in
  // force.
  if (ADuplex != DMDUP_SIMPLEX) FMode->Duplex = ADuplex;
  UpdateGeometry();
  FPaper = APaperSize;
  FOrientation = AOrientation;
}

void TfrxPrinter::ShowPropertiesDialog() {
  Init();
  if (!FMode) return;
  // The dialog edits a copy, so cancelling leaves the current mode unchanged.
  TDeviceMode mode = *FMode;
  if (!ShowPrinterProperties(*FDevice, mode)) return;
  *FMode = mode;
  // Remembered apart from the mode, because the next print settings write DefaultSource again. It
  // lasts until the document ends or is aborted.
  FBin = mode.DefaultSource;
  UpdateGeometry();
}

void TfrxPrinter::BeginDoc() {
  Init();
  FDocument = FDevice->BeginDoc(FTitle, FOutputFileName);
  FPrinting = true;
}

void TfrxPrinter::BeginPage() {
  if (!FDocument || !FMode) return;
  // The page takes the mode as it stands now, so a page's settings must be applied before this
  // call.
  TDeviceContext* dc = FDocument->StartPage(*FMode);
  // Drawing starts at the printable area's corner, as on a printer's own context; the
  // print run moves pages back by the unprintable margins.
  const TPageGeometry g = FDevice->Geometry(*FMode);
  // With an offset of 100 pixels, drawing at 0 lands on pixel 100 of the sheet.
  dc->SetViewportOrgEx(g.OffsetX, g.OffsetY);
  FCanvas->SetHandle(dc);
  FCanvas->Refresh();
  FCanvas->UpdateFont();
}

void TfrxPrinter::EndPage() {
  // The canvas lets go of the context before the page that supplied it is closed. The check on an
  // open page lets this be called when none was started.
  FCanvas->SetHandle(nullptr);
  if (FDocument && FDocument->PageOpen()) FDocument->EndPage();
}

void TfrxPrinter::EndDoc() {
  FCanvas->SetHandle(nullptr);
  // The document is moved out and the state reset before delivery, so an exception from EndDoc
  // still leaves the printer ready for another document.
  std::unique_ptr<TPrintDocument> document = std::move(FDocument);
  FPrinting = false;
  FBin = -1;
  // A document that cannot be delivered is reported, not passed over as printed.
  if (document) document->EndDoc();
}

void TfrxPrinter::Abort() {
  // Same order as in EndDoc: the canvas is detached and the state reset before the document is
  // dropped.
  FCanvas->SetHandle(nullptr);
  std::unique_ptr<TPrintDocument> document = std::move(FDocument);
  FPrinting = false;
  FBin = -1;
  if (document) document->Abort();
}

void TfrxPrinter::BeginRawDoc() { FRawDocument = FDevice->BeginRawDoc(FTitle); }

void TfrxPrinter::WriteRaw(const String& Bytes) {
  // The length is passed along, so zero bytes in the data do not cut it short. Without an open raw
  // document the bytes are dropped.
  if (FRawDocument) FRawDocument->Write(Bytes.data(), Bytes.size());
}

void TfrxPrinter::EndRawDoc() {
  std::unique_ptr<TRawPrintDocument> document = std::move(FRawDocument);
  if (document) document->EndDoc();
}

// ---------------- TfrxVirtualPrinter ----------------

void TfrxVirtualPrinter::Init() {
  // No device is asked: resolution and default sheet are constants, and the papers come from the
  // built-in table.
  if (FInitialized) return;
  FDPIX = FDPIY = 600;
  FDefPaper = kA4;
  FDefOrientation = poPortrait;
  FDefPaperWidth = 210;
  FDefPaperHeight = 297;
  // The table's rows carry no names; a list of blank entries could neither be read nor chosen
  // from by name, so each entry is named by its sheet and size.
  for (const TPaperInfo& p : frxPaperTable()) AddPaper(String(p.Name).empty() ? StandByPaperName(p) : String(p.Name), p.Typ);
  FBin = -1;
  FInitialized = true;
}

void TfrxVirtualPrinter::ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                                           TPrinterOrientation AOrientation) {
  double w = APaperWidth, h = APaperHeight;
  // An unknown paper number leaves w and h at the caller's values and is then treated as a custom
  // paper.
  if (APaperSize != kCustomPaper && PaperSizeOf(APaperSize, w, h)) {
    // The table holds sheets by their upright sides, so paper 9 in landscape becomes 297 by 210
    // mm. Custom sizes are not swapped.
    if (AOrientation == poLandscape) std::swap(w, h);
    FPaper = APaperSize;
  } else {
    FPaper = kCustomPaper;
  }
  FOrientation = AOrientation;
  FPaperWidth = w;
  FPaperHeight = h;
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 5;
}

void TfrxVirtualPrinter::ApplyPrintSettings(int APaperSize, double APaperWidth, double APaperHeight,
                                            TPrinterOrientation AOrientation, int ABin, int, int) {
  // Copies and duplex are ignored here; beyond the view settings only the bin is kept.
  ApplyViewSettings(APaperSize, APaperWidth, APaperHeight, AOrientation);
  FBin = ABin;
}

// ---------------- TfrxPrinters ----------------

TfrxPrinters::TfrxPrinters() : FPrinterNames(std::make_unique<TStringList>()) {
  TSystemPrinters& system = TSystemPrinters::Instance();
  std::vector<std::unique_ptr<TfrxCustomPrinter>> installed;
  for (const std::shared_ptr<TPrinterDevice>& device : system.Printers())
    installed.push_back(std::make_unique<TfrxPrinter>(device));
  // Must be set before Fill, which looks this name up to choose the current printer.
  FDefaultName = system.DefaultPrinterName();
  Fill(std::move(installed));
}

TfrxPrinters::TfrxPrinters(std::vector<std::unique_ptr<TfrxCustomPrinter>> Installed, const String& DefaultName)
    : FPrinterNames(std::make_unique<TStringList>()), FDefaultName(DefaultName) {
  Fill(std::move(Installed));
}

TfrxPrinters::~TfrxPrinters() = default;

void TfrxPrinters::Fill(std::vector<std::unique_ptr<TfrxCustomPrinter>> Installed) {
  FPrinterObjects = std::move(Installed);
  // Taken before the virtual printer is added, so it stays false when that is the sole entry.
  FHasInstalledPrinters = !FPrinterObjects.empty();
  if (!FHasInstalledPrinters) FPrinterObjects.push_back(std::make_unique<TfrxVirtualPrinter>(frxResString("prVirtual"), ""));
  for (const auto& p : FPrinterObjects) FPrinterNames->Add(p->Name());
  // A default printer that is not among the listed ones would leave no current printer,
  // while pages and dialogs always ask the current one: the first printer stands in.
  const int index = IndexOf(FDefaultName);
  // Only the chosen printer is initialised here; the others wait until they are selected, which
  // spares querying every driver.
  SetPrinterIndex(index >= 0 ? index : 0);
}

TfrxCustomPrinter* TfrxPrinters::Items(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FPrinterObjects[static_cast<size_t>(Index)].get();
}

int TfrxPrinters::IndexOf(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(FPrinterObjects[static_cast<size_t>(i)]->Name(), Name)) return i;
  return -1;
}

void TfrxPrinters::SetPrinterIndex(int Value) {
  // An index out of range is ignored and keeps the current printer, while -1 is accepted and
  // leaves none selected.
  if (Value < -1 || Value >= Count()) return;
  FActiveIndex = Value;
  if (Value != -1) Items(Value)->Init();
}

TfrxCustomPrinter* TfrxPrinters::Printer() const { return Items(FActiveIndex); }

namespace {

std::unique_ptr<TfrxPrinters>& SharedPrinterList() {
  static std::unique_ptr<TfrxPrinters> list;
  return list;
}

}  // namespace

TfrxPrinters* PrinterList() {
  auto& list = SharedPrinterList();
  // The system's printers are listed on the first request, unless a list was put in place before.
  // The pointer stays owned by the shared holder.
  if (!list) list = std::make_unique<TfrxPrinters>();
  return list.get();
}

std::unique_ptr<TfrxPrinters> frxSetPrinterList(std::unique_ptr<TfrxPrinters> List) {
  // The caller receives the former list, which may be null, and owns it; pointers taken from it
  // live only as long as it does. Passing null makes the next PrinterList call build a new list
  // from the system.
  std::swap(SharedPrinterList(), List);
  return List;
}
