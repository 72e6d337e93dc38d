// The print dialog and the printer setup dialog of the class library, drawn as modal windows
// over the printers of Printers.h. Both act on Printer(): the chosen printer, copies, paper and
// orientation are set there when the user confirms. Without printers they say so and return
// false. Beside them, the printer's own properties dialog over a device mode.
#pragma once

#include "platform/rtl/Properties.h"
#include "platform/rtl/Set.h"
#include "platform/ui/FileDialogs.h"

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TSet<TPrintDialogOption, 8>;
TRAVEL_DECLARE_TYPEINFO(TPrintRange);
TRAVEL_DECLARE_TYPEINFO(TPrintDialogOption);
TRAVEL_DECLARE_TYPEINFO(TPrintDialogOptions);

// The text shown when there is no printer to choose.
extern const char* const SNoPrinters;

class TPrintDialog : public TCommonDialog {
  TRAVEL_CLASS(TPrintDialog, TCommonDialog)
public:
  using TCommonDialog::TCommonDialog;

  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  int Copies() const { return FCopies; }
  void SetCopies(int Value) { FCopies = Value; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int Value) { FFromPage = Value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int Value) { FToPage = Value; }
  // The pages the user may choose from (page numbers are checked against them).
  int MinPage() const { return FMinPage; }
  void SetMinPage(int Value) { FMinPage = Value; }
  int MaxPage() const { return FMaxPage; }
  void SetMaxPage(int Value) { FMaxPage = Value; }
  // poPageNums and poSelection enable those ranges; poPrintToFile shows the print-to-file box,
  // poDisablePrintToFile greys it.
  const TPrintDialogOptions& Options() const { return FOptions; }
  void SetOptions(const TPrintDialogOptions& Value) { FOptions = Value; }
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
  // Printing to a file asks for the PDF file's name on OK and sets Printer()->FileName().
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool Value) { FPrintToFile = Value; }

  bool Execute() override;

private:
  bool FCollate = false;
  int FCopies = 1;
  int FFromPage = 0;
  int FToPage = 0;
  int FMinPage = 0;
  int FMaxPage = 0;
  TPrintDialogOptions FOptions;
  TPrintRange FPrintRange = prAllPages;
  bool FPrintToFile = false;
};

class TPrinterSetupDialog : public TCommonDialog {
  TRAVEL_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
  using TCommonDialog::TCommonDialog;
  // Lets the user choose the printer, the paper and the orientation.
  bool Execute() override;
};

class TPrinterDevice;
struct TDeviceMode;

// The printer's properties dialog, "<printer> 属性": its own paper sources (trays), papers,
// sides, colour modes and print qualities, as the print system reports them, with the
// settings of Mode chosen. A choice the printer does not offer is shown greyed. On OK the
// choices are written into Mode and true is returned; Cancel leaves Mode as it was.
// There is no vendor dialog of a driver here: this dialog is what a printer offers.
bool ShowPrinterProperties(TPrinterDevice& Printer, TDeviceMode& Mode);
