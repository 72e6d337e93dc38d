// Printable report pages: paper, orientation, margins, page columns, background and the
// bands they hold.
#pragma once

#include <memory>
#include <vector>

#include "report/model/frxClass.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxViews.h"

class TfrxBand;

enum TfrxDuplexMode { dmNone, dmVertical, dmHorizontal };
TRAVEL_DECLARE_TYPEINFO(TPrinterOrientation);
TRAVEL_DECLARE_TYPEINFO(TfrxDuplexMode);

// Millimetres to report pixels.
constexpr double fr01cm = 3.77953;

class TfrxReportPage : public TfrxPage {
  TRAVEL_CLASS(TfrxReportPage, TfrxPage)
public:
  explicit TfrxReportPage(TComponent* AOwner);
  ~TfrxReportPage() override;
  String GetDescription() override;
  void ApplyChildAlign() override;

  TPrinterOrientation Orientation() const { return FOrientation; }
  // Turns paper and margins when the orientation changes.
  void SetOrientation(TPrinterOrientation Value);
  double PaperWidth() const { return FPaperWidth; }
  virtual void SetPaperWidth(double Value);
  double PaperHeight() const { return FPaperHeight; }
  virtual void SetPaperHeight(double Value);
  int PaperSize() const { return FPaperSize; }
  virtual void SetPaperSize(int Value);
  // Margins 10 mm, A4 portrait.
  virtual void ResetToDefaults();
  double LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(double V) { FLeftMargin = V; }
  double RightMargin() const { return FRightMargin; }
  void SetRightMargin(double V) { FRightMargin = V; }
  double TopMargin() const { return FTopMargin; }
  void SetTopMargin(double V) { FTopMargin = V; }
  double BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(double V) { FBottomMargin = V; }
  bool MirrorMargins() const { return FMirrorMargins; }
  void SetMirrorMargins(bool V) { FMirrorMargins = V; }
  int Columns() const { return FColumns; }
  // Above 0 divides the printable width evenly and lists each column's position.
  void SetColumns(int Value);
  double ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(double V) { FColumnWidth = V; }
  TStrings* ColumnPositions() const;
  void SetColumnPositions(TStrings* Value);
  int Bin() const { return FBin; }
  void SetBin(int V) { FBin = V; }
  int BinOtherPages() const { return FBinOtherPages; }
  void SetBinOtherPages(int V) { FBinOtherPages = V; }
  // Colour, frame and picture live in the background view that draws them.
  TPicture* BackPicture() const { return FBackground->Picture(); }
  void SetBackPicture(TPicture* Value) { FBackground->SetPicture(Value); }
  TColor Color() const { return FBackground->Color(); }
  void SetColor(TColor V) { FBackground->SetColor(V); }
  TfrxFrame* Frame() const { return FBackground->Frame(); }
  void SetFrame(TfrxFrame* Value) { FBackground->SetFrame(Value); }
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  TfrxDuplexMode Duplex() const { return FDuplex; }
  void SetDuplex(TfrxDuplexMode V) { FDuplex = V; }
  bool LargeDesignHeight() const { return FLargeDesignHeight; }
  void SetLargeDesignHeight(bool V) { FLargeDesignHeight = V; }
  const String& OutlineText() const { return FOutlineText; }
  void SetOutlineText(const String& V) { FOutlineText = V; }
  bool PrintIfEmpty() const { return FPrintIfEmpty; }
  void SetPrintIfEmpty(bool V) { FPrintIfEmpty = V; }
  bool PrintOnPreviousPage() const { return FPrintOnPreviousPage; }
  void SetPrintOnPreviousPage(bool V) { FPrintOnPreviousPage = V; }
  bool TitleBeforeHeader() const { return FTitleBeforeHeader; }
  void SetTitleBeforeHeader(bool V) { FTitleBeforeHeader = V; }
  TStrings* HGuides() const;
  void SetHGuides(TStrings* Value);
  TStrings* VGuides() const;
  void SetVGuides(TStrings* Value);
  void ClearGuides();
  const String& OnAfterPrint() const { return FOnAfterPrint; }
  void SetOnAfterPrint(const String& V) { FOnAfterPrint = V; }
  const String& OnBeforePrint() const { return FOnBeforePrint; }
  void SetOnBeforePrint(const String& V) { FOnBeforePrint = V; }
  const String& OnManualBuild() const { return FOnManualBuild; }
  void SetOnManualBuild(const String& V) { FOnManualBuild = V; }

  // Width and height from the paper size, rounded to whole pixels.
  void UpdateDimensions();
  // Draws the background view over the printable area (paper less margins): colour,
  // picture stretched to the area, frame with its style and shadow.
  void DrawBackground(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  // The first child band of that class; none when absent.
  TfrxBand* FindBand(TClass Band) const;
  // Set by the subreport that prints this page; the report's page loop skips such pages.
  TfrxComponent* SubReport() const { return FSubReport; }
  void SetSubReport(TfrxComponent* Value) { FSubReport = Value; }
  bool IsSubReport() const { return FSubReport != nullptr; }

  // Run-time lists of the engine: the page's top-level data bands.
  std::vector<TfrxBand*> FHBands, FVBands;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Paper width and height in millimetres without changing PaperSize (pages that snap the
  // paper to a grid).
  void SetPaperDimensions(double Width, double Height) {
    FPaperWidth = Width;
    FPaperHeight = Height;
    UpdateDimensions();
  }

private:
  TPrinterOrientation FOrientation = poPortrait;
  double FPaperWidth = 210, FPaperHeight = 297;
  int FPaperSize = 9;
  double FLeftMargin = 0, FRightMargin = 0, FTopMargin = 0, FBottomMargin = 0;
  bool FMirrorMargins = false;
  int FColumns = 0;
  double FColumnWidth = 0;
  std::unique_ptr<TStringList> FColumnPositions, FHGuides, FVGuides;
  int FBin = 7, FBinOtherPages = 7;
  std::unique_ptr<TfrxPictureView> FBackground;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  TfrxDuplexMode FDuplex = dmNone;
  bool FLargeDesignHeight = false;
  String FOutlineText;
  bool FPrintIfEmpty = true;
  bool FPrintOnPreviousPage = false;
  bool FTitleBeforeHeader = true;
  String FOnAfterPrint, FOnBeforePrint, FOnManualBuild;
  TfrxComponent* FSubReport = nullptr;
};

// A view on a band that prints another report page in its place.
class TfrxSubreport : public TfrxView {
  TRAVEL_CLASS(TfrxSubreport, TfrxView)
public:
  explicit TfrxSubreport(TComponent* AOwner);
  ~TfrxSubreport() override;
  // The view's fill and frame with the subreport's name (the page prints in its place).
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String GetDescription() override;
  TfrxReportPage* Page() const { return static_cast<TfrxReportPage*>(FPage.Get()); }
  // The page also learns that this subreport prints it.
  void SetPage(TfrxReportPage* Value);
  bool PrintOnParent() const { return FPrintOnParent; }
  void SetPrintOnParent(bool V) { FPrintOnParent = V; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The report frees its whole tree without telling each object of the others' removal,
  // so the linked page is held through a reference that reads null once it is gone.
  TObjectRef FPage;
  bool FPrintOnParent = false;
};
