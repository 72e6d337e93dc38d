/*
 * Holds a report page's paper, margins, columns, data set and background picture, and links a
 * subreport object to a page. The paper sides are the source of truth: the paper and orientation
 * setters store them and then derive the component's own width and height through
 * UpdateDimensions. Column positions are worked out from the same paper and margin values. A page
 * and its subreport point at each other without owning one another, so SetPage keeps both ends in
 * step and the Notification methods drop a pointer when its target is removed.
 */
#include "report/model/frxPages.h"

#include <cmath>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxBands.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxReportPage, TfrxPage)
TRAVEL_IMPLEMENT_CLASS(TfrxSubreport, TfrxView)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TPrinterOrientation, "poPortrait", "poLandscape")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxDuplexMode, "dmNone", "dmVertical", "dmHorizontal")

TRAVEL_PUBLISHED(TfrxReportPage) {
  using R = TfrxReportPage;
  // Order matters if properties are applied as listed: turning the page swaps the sides and
  // margins it already has, so the explicit sides and margins have to follow and overwrite them.
  P.Property("Orientation", &R::Orientation, &R::SetOrientation).Default(poPortrait);
  P.Property("PaperWidth", &R::PaperWidth, &R::SetPaperWidth);
  P.Property("PaperHeight", &R::PaperHeight, &R::SetPaperHeight);
  // Comes after the two sides because setting either one resets the size number to 256; this puts
  // the real number back.
  P.Property("PaperSize", &R::PaperSize, &R::SetPaperSize).NoDefault();
  P.Property("LeftMargin", &R::LeftMargin, &R::SetLeftMargin);
  P.Property("RightMargin", &R::RightMargin, &R::SetRightMargin);
  P.Property("TopMargin", &R::TopMargin, &R::SetTopMargin);
  P.Property("BottomMargin", &R::BottomMargin, &R::SetBottomMargin);
  P.Property("MirrorMargins", &R::MirrorMargins, &R::SetMirrorMargins).Default(false);
  // Setting the count recomputes the width and positions of the columns, so values given for those
  // must come later to survive.
  P.Property("Columns", &R::Columns, &R::SetColumns).Default(0);
  P.Property("ColumnWidth", &R::ColumnWidth, &R::SetColumnWidth);
  P.Property("ColumnPositions", &R::ColumnPositions, &R::SetColumnPositions);
  P.Property("Bin", &R::Bin, &R::SetBin).Default(7);
  P.Property("BinOtherPages", &R::BinOtherPages, &R::SetBinOtherPages).Default(7);
  P.Property("BackPicture", &R::BackPicture, &R::SetBackPicture);
  P.Property("Color", &R::Color, &R::SetColor).Type(TypeInfoTColor()).Default(clNone);
  P.Property("DataSet", &R::DataSet, &R::SetDataSet);
  P.Property("DataSetName", &R::DataSetName, &R::SetDataSetName);
  P.Property("Duplex", &R::Duplex, &R::SetDuplex).Default(dmNone);
  P.Property("Frame", &R::Frame, &R::SetFrame);
  P.Property("LargeDesignHeight", &R::LargeDesignHeight, &R::SetLargeDesignHeight).Default(false);
  P.Property("OutlineText", &R::OutlineText, &R::SetOutlineText);
  P.Property("PrintIfEmpty", &R::PrintIfEmpty, &R::SetPrintIfEmpty).Default(true);
  P.Property("PrintOnPreviousPage", &R::PrintOnPreviousPage, &R::SetPrintOnPreviousPage).Default(false);
  P.Property("TitleBeforeHeader", &R::TitleBeforeHeader, &R::SetTitleBeforeHeader).Default(true);
  P.Property("HGuides", &R::HGuides, &R::SetHGuides);
  P.Property("VGuides", &R::VGuides, &R::SetVGuides);
  P.Property("OnAfterPrint", &R::OnAfterPrint, &R::SetOnAfterPrint).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnBeforePrint", &R::OnBeforePrint, &R::SetOnBeforePrint).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnManualBuild", &R::OnManualBuild, &R::SetOnManualBuild).Type(TypeInfoTfrxNotifyEvent());
}

TRAVEL_PUBLISHED(TfrxSubreport) {
  P.Property("Page", &TfrxSubreport::Page, &TfrxSubreport::SetPage);
  P.Property("PrintOnParent", &TfrxSubreport::PrintOnParent, &TfrxSubreport::SetPrintOnParent).Default(false);
}

namespace {
// The lambda runs once during static initialisation and registers both classes.
const bool kPagesRegistered = [] {
  RegisterClasses({TfrxReportPage::StaticClass(), TfrxSubreport::StaticClass()});
  return true;
}();

}  // namespace

TfrxReportPage::TfrxReportPage(TComponent* AOwner)
    : TfrxPage(AOwner),
      FColumnPositions(std::make_unique<TStringList>()),
      FHGuides(std::make_unique<TStringList>()),
      FVGuides(std::make_unique<TStringList>()),
      FBackground(std::make_unique<TfrxPictureView>(nullptr)) {
  (void)kPagesRegistered;
  FBaseName = "Page";
  FBackground->SetColor(clNone);
  FBackground->SetKeepAspectRatio(false);
  SetPaperSize(9);
}

TfrxReportPage::~TfrxReportPage() = default;

String TfrxReportPage::GetDescription() { return frxResString("obRepPage"); }

// Turning the paper moves each margin with its edge, and the two branches undo each other.
// Portrait margins left 20, right 10, top 5, bottom 15 become left 5, right 15, top 10, bottom 20
// in landscape, and turning back restores the first set. Setting the same orientation again swaps
// nothing.
void TfrxReportPage::SetOrientation(TPrinterOrientation Value) {
  if (FOrientation != Value) {
    std::swap(FPaperWidth, FPaperHeight);
    const double l = FLeftMargin, r = FRightMargin, t = FTopMargin, b = FBottomMargin;
    if (Value == poLandscape) {
      FLeftMargin = t;
      FRightMargin = b;
      FTopMargin = r;
      FBottomMargin = l;
    } else {
      FLeftMargin = b;
      FRightMargin = t;
      FTopMargin = l;
      FBottomMargin = r;
    }
  }
  FOrientation = Value;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperWidth(double Value) {
  FPaperWidth = Value;
  // A side set by hand no longer matches a numbered paper. SetPaperSize does no table lookup from
  // 256 up, so the custom sides stay as they are.
  FPaperSize = 256;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperHeight(double Value) {
  FPaperHeight = Value;
  FPaperSize = 256;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperSize(int Value) {
  FPaperSize = Value;
  if (Value < 256) {
    // The table gives portrait sizes, turned here for landscape. A number it does not hold
    // (a printer's own paper) keeps the size the page has, already turned: turning it again
    // would swap the sides of a page read back from its file.
    double w = FPaperWidth, h = FPaperHeight;
    if (PaperSizeOf(Value, w, h)) {
      FPaperWidth = w;
      FPaperHeight = h;
      if (FOrientation == poLandscape) std::swap(FPaperWidth, FPaperHeight);
    }
  }
  UpdateDimensions();
}

void TfrxReportPage::ResetToDefaults() {
  // With all four margins equal, the orientation can be assigned below without turning them.
  FLeftMargin = FRightMargin = FTopMargin = FBottomMargin = 10;
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  if (printer->Initialized() && printer->DefaultPaperWidth() > 0 && printer->DefaultPaperHeight() > 0) {
    // The fields are written directly: SetOrientation would swap the sides, and the side setters
    // would replace the printer's paper number with 256.
    FOrientation = printer->DefaultOrientation();
    FPaperSize = printer->DefaultPaper();
    FPaperWidth = printer->DefaultPaperWidth();
    FPaperHeight = printer->DefaultPaperHeight();
    UpdateDimensions();
  } else {
    // A printer whose settings could not be read gives no paper: A4 portrait then.
    FOrientation = poPortrait;
    SetPaperSize(9);
  }
}

// Width and Height here mean the whole sheet, margins included, rounded to whole units.
void TfrxReportPage::UpdateDimensions() {
  SetWidth(std::round(FPaperWidth * fr01cm));
  SetHeight(std::round(FPaperHeight * fr01cm));
}

// Splits the width between the margins evenly. Paper 210 wide with side margins of 10 and two
// columns gives a column width of 95 and positions 0 and 95. Zero or less empties the positions
// and leaves the old column width. SetPaperWidth and SetOrientation do not recompute any of this.
void TfrxReportPage::SetColumns(int Value) {
  FColumns = Value;
  FColumnPositions->Clear();
  if (Value <= 0) return;
  FColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / Value;
  for (int i = 0; i < Value; ++i) FColumnPositions->Add(FloatToStr(i * FColumnWidth));
}

TStrings* TfrxReportPage::ColumnPositions() const { return FColumnPositions.get(); }
void TfrxReportPage::SetColumnPositions(TStrings* Value) { FColumnPositions->Assign(Value); }
TStrings* TfrxReportPage::HGuides() const { return FHGuides.get(); }
void TfrxReportPage::SetHGuides(TStrings* Value) { FHGuides->Assign(Value); }
TStrings* TfrxReportPage::VGuides() const { return FVGuides.get(); }
void TfrxReportPage::SetVGuides(TStrings* Value) { FVGuides->Assign(Value); }

void TfrxReportPage::ClearGuides() {
  FHGuides->Clear();
  FVGuides->Clear();
}

void TfrxReportPage::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  FDataSetName = Value != nullptr ? Value->UserName() : String();
  if (Value != nullptr) FreeNotification(Value);
}

// A linked data set answers with its current name, so a rename shows at once; otherwise the stored
// name is given, which keeps a reference whose data set was not found.
String TfrxReportPage::DataSetName() const { return FDataSet != nullptr ? FDataSet->UserName() : FDataSetName; }

void TfrxReportPage::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  FDataSet = frxLookupDataSet(FDataSet, Value, Report());
  if (FDataSet != nullptr) FreeNotification(FDataSet);
}

void TfrxReportPage::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxPage::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
  if (Operation == opRemove && AComponent == FSubReport) FSubReport = nullptr;
}

// Narrows the page to the printable width while children are aligned, then restores the full sheet
// at the end. Each band gets its size first, a vertical one reaching down to the bottom margin and
// another across to the right margin, and only then aligns its own children, which depend on that
// size.
void TfrxReportPage::ApplyChildAlign() {
  SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * fr01cm);
  TfrxPage::ApplyChildAlign();
  for (TfrxComponent* c : Objects())
    if (auto* band = dynamic_cast<TfrxBand*>(c)) {
      if (band->Vertical())
        band->SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * fr01cm - band->Top());
      else
        band->SetWidth(Width() - band->Left());
      band->ApplyChildAlign();
    }
  UpdateDimensions();
}

// The picture fills the area inside the margins, less one unit each way. The margins are
// multiplied by the scale here because the offsets are already in canvas units.
void TfrxReportPage::DrawBackground(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                                    double OffsetY) {
  FBackground->SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * fr01cm - 1);
  FBackground->SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * fr01cm - 1);
  FBackground->Draw(Canvas, ScaleX, ScaleY, OffsetX + FLeftMargin * fr01cm * ScaleX,
                    OffsetY + FTopMargin * fr01cm * ScaleY);
}

// Returns the first match in object order, or null. The class passed must be a band class, since
// the result is cast without a check.
TfrxBand* TfrxReportPage::FindBand(TClass Band) const {
  for (TfrxComponent* c : Objects())
    if (c->InheritsFrom(Band)) return static_cast<TfrxBand*>(c);
  return nullptr;
}

// ---------------- TfrxSubreport ----------------

TfrxSubreport::TfrxSubreport(TComponent* AOwner) : TfrxView(AOwner) {
  (void)kPagesRegistered;
  Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetColor(TColor(0xC0C0C0));
}

TfrxSubreport::~TfrxSubreport() {
  // Another subreport may have taken over the same page since, so the back link is cleared only
  // while it still points here.
  if (TfrxReportPage* page = Page(); page != nullptr && page->SubReport() == this) page->SetSubReport(nullptr);
}

void TfrxSubreport::SetPage(TfrxReportPage* Value) {
  // The old page is released before FPage changes. Passing null just unlinks, and passing the
  // current page again clears the link and sets it anew.
  if (TfrxReportPage* page = Page(); page != nullptr && page->SubReport() == this) page->SetSubReport(nullptr);
  FPage = Value;
  if (Value != nullptr) {
    Value->SetSubReport(this);
    FreeNotification(Value);
    Value->FreeNotification(this);
  }
}

void TfrxSubreport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxView::Notification(AComponent, Operation);
  // Clears the reference directly instead of through SetPage, which would write to the page while
  // it is being removed.
  if (Operation == opRemove && AComponent == Page()) FPage = TObjectRef();
}

void TfrxSubreport::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TfrxView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  Canvas->Font()->Assign(Font());
  // A clear brush leaves the fill drawn by the base class visible behind the name.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut(FX + 2, FY + 2, Name());
}

String TfrxSubreport::GetDescription() { return frxResString("obSubRep"); }
