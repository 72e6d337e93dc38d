/*
 * Builds a PDF in memory from a report's pages and writes it to disk in one go at the end. Start
 * creates the document, StartPage adds a page and makes it current, ExportObject puts views on
 * that page, and Finish saves the result. The document lives only from Start to Finish; outside
 * that span the page and object steps do nothing.
 */
#include "report/export/frxExportPDF.h"

#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/Shell.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxPDFFile.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPDFExport, TfrxCustomExportFilter)
TRAVEL_IMPLEMENT_CLASS(TfrxPDFExportDialog, TfrxExportDialog)

TRAVEL_PUBLISHED(TfrxPDFExport) {
  using F = TfrxPDFExport;
  // These defaults repeat the field initialisers in the class, so change both together.
  P.Property("Compressed", &F::Compressed, &F::SetCompressed).Default(true);
  P.Property("EmbeddedFonts", &F::EmbeddedFonts, &F::SetEmbeddedFonts).Default(false);
  P.Property("FileName", &F::FileName, &F::SetFileName);
  P.Property("OpenAfterExport", &F::OpenAfterExport, &F::SetOpenAfterExport).Default(false);
}

void frxOpenExportedFile(const String& FileName) { ShellOpen(FileName); }

TfrxPDFExport::TfrxPDFExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) { frxAddExportTexts(); }

TfrxPDFExport::~TfrxPDFExport() = default;

String TfrxPDFExport::GetDescription() { return frxResString("PDFexport"); }

TModalResult TfrxPDFExport::ShowModal() {
  TfrxPDFExportDialog dialog;
  dialog.OpenCB->SetChecked(FOpenAfterExport);
  dialog.CompressedCB->SetChecked(FCompressed);
  dialog.EmbeddedCB->SetChecked(FEmbeddedFonts);
  // The callback captures the local dialog by reference, which holds because the dialog outlives
  // this call.
  return dialog.Execute(
      this,
      [&] {
        FOpenAfterExport = dialog.OpenCB->Checked();
        FCompressed = dialog.CompressedCB->Checked();
        FEmbeddedFonts = dialog.EmbeddedCB->Checked();
      },
      FFileName);
}

bool TfrxPDFExport::Start() {
  if (FFileName.empty()) return false;
  FDocument = std::make_unique<TfrxPDFFile>();
  // Both options are copied here, so later changes miss the running export; the file name and
  // FOpenAfterExport are read again in Finish.
  FDocument->Compressed = FCompressed;
  FDocument->EmbeddedFonts = FEmbeddedFonts;
  // A page left from an unfinished run belonged to the document just replaced.
  FCurrentPage = nullptr;
  return true;
}

void TfrxPDFExport::StartPage(TfrxReportPage* Page, int Index) {
  (void)Index;
  if (FDocument) FCurrentPage = FDocument->AddPage(Page);
}

void TfrxPDFExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (view == nullptr || FCurrentPage == nullptr || Obj->Name() == "_pagebackground") return;
  FCurrentPage->AddObject(view);
}

void TfrxPDFExport::Finish() {
  if (!FDocument) return;
  // Taking ownership locally frees the document even if saving throws, and leaves the filter ready
  // for another Start.
  std::unique_ptr<TfrxPDFFile> document = std::move(FDocument);
  FCurrentPage = nullptr;
  document->Title = Report != nullptr ? Report->ReportOptions()->Name : String();
  document->Creator = Application != nullptr ? Application->Name() : String();
  TMemoryStream data;
  // Rendering completes before the file is touched, so an exception here leaves an existing file
  // as it was.
  document->SaveToStream(&data);
  data.SaveToFile(FFileName);
  if (FOpenAfterExport) frxOpenExportedFile(FFileName);
}

TfrxPDFExportDialog::TfrxPDFExportDialog(TComponent* AOwner) : TfrxExportDialog(AOwner, 246) {
  SetCaption("Export to PDF");
  GroupQuality = AddControl<TGroupBox>(this, "GroupQuality", 4, OptionsTop, 253, 52, " Export settings ");
  CompressedCB = AddControl<TCheckBox>(GroupQuality, "CompressedCB", 12, 20, 110, 17, "Compressed");
  EmbeddedCB = AddControl<TCheckBox>(GroupQuality, "EmbeddedCB", 128, 20, 117, 17, "Embedded fonts");
  // The group box is 52 high, so an offset of 58 leaves a gap of 6 below it.
  OpenCB = AddControl<TCheckBox>(this, "OpenCB", 16, OptionsTop + 58, 229, 17, "Open after export");
  ApplyLocalization();
}
