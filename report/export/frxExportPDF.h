// The PDF export filter: the prepared pages as a PDF file through TfrxPDFFile.
#pragma once

#include <memory>

#include "report/export/frxExportDialog.h"
#include "report/model/frxCustomBases.h"

class TCheckBox;
class TfrxPDFFile;
class TfrxPDFPage;

class TfrxPDFExport : public TfrxCustomExportFilter {
  TRAVEL_CLASS(TfrxPDFExport, TfrxCustomExportFilter)
public:
  explicit TfrxPDFExport(TComponent* AOwner = nullptr);
  ~TfrxPDFExport() override;

  String GetDescription() override;
  // The options dialog; on OK the options, the page range and the file name are taken.
  TModalResult ShowModal() override;
  // False without a file name; otherwise a new document.
  bool Start() override;
  void StartPage(TfrxReportPage* Page, int Index) override;
  // Views except the page background go to the current page.
  void ExportObject(TfrxComponent* Obj) override;
  // Writes the file (raising EFCreateError when it cannot be created) and, with
  // OpenAfterExport, opens it on the desktop.
  void Finish() override;

  bool Compressed() const { return FCompressed; }
  void SetCompressed(bool Value) { FCompressed = Value; }
  bool EmbeddedFonts() const { return FEmbeddedFonts; }
  void SetEmbeddedFonts(bool Value) { FEmbeddedFonts = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool Value) { FOpenAfterExport = Value; }
  // The document of the running export.
  TfrxPDFFile* Document() const { return FDocument.get(); }

private:
  bool FCompressed = true;
  bool FEmbeddedFonts = false;
  String FFileName;
  bool FOpenAfterExport = false;
  std::unique_ptr<TfrxPDFFile> FDocument;
  TfrxPDFPage* FCurrentPage = nullptr;
};

class TfrxPDFExportDialog : public TfrxExportDialog {
  TRAVEL_CLASS(TfrxPDFExportDialog, TfrxExportDialog)
public:
  explicit TfrxPDFExportDialog(TComponent* AOwner = nullptr);
  TGroupBox* GroupQuality;
  TCheckBox* CompressedCB;
  TCheckBox* EmbeddedCB;
  TCheckBox* OpenCB;
};

// Opens a written export file with the desktop's program for its kind.
void frxOpenExportedFile(const String& FileName);
