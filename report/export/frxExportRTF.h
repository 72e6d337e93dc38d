// The RTF export filter: the exported pages as one RTF document of table rows. All objects
// are laid on the export matrix; every matrix row becomes a table row and every report
// page a section with its paper size, margins and orientation.
#pragma once

#include <memory>

#include "report/export/frxExportDialog.h"
#include "report/model/frxCustomBases.h"

class TCheckBox;
class TStream;
class TStringList;
class TfrxIEMatrix;
class TfrxIEMObject;
class TfrxIEMStyle;
class TfrxProgress;

class TfrxRTFExport : public TfrxCustomExportFilter {
  TRAVEL_CLASS(TfrxRTFExport, TfrxCustomExportFilter)
public:
  explicit TfrxRTFExport(TComponent* AOwner = nullptr);
  ~TfrxRTFExport() override;

  String GetDescription() override;
  TModalResult ShowModal() override;
  // False without a file name; otherwise a new matrix and empty font and colour tables.
  bool Start() override;
  // Text objects always, other views only with ExportPictures; never the page background.
  void ExportObject(TfrxComponent* Obj) override;
  void FinishPage(TfrxReportPage* Page, int Index) override;
  // Lays out the grid and writes the file (EFCreateError when it cannot be created);
  // with OpenAfterExport the desktop opens it.
  void Finish() override;

  bool ExportPageBreaks() const { return FExportPageBreaks; }
  void SetExportPageBreaks(bool Value) { FExportPageBreaks = Value; }
  bool ExportPictures() const { return FExportPictures; }
  void SetExportPictures(bool Value) { FExportPictures = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool Value) { FOpenAfterExport = Value; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool Value) { FShowProgress = Value; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool Value) { FWysiwyg = Value; }
  // The matrix of the running export (null outside Start .. Finish).
  TfrxIEMatrix* Matrix() const { return FMatrix.get(); }
  // The running export's progress window, while the rows are written.
  TfrxProgress* Progress() const { return FProgress.get(); }

  // Text for a cell: characters 01 removed and a final line break dropped.
  static String TrimBreak(const String& Text);
  // Backslashes and braces escaped, line breaks as "\line"; characters outside ASCII as
  // Unicode escapes, so that any reader gets them whatever its code page.
  static String EscapeRTF(const String& Text);
  // "\redR\greenG\blueB;" of a colour; none gives white.
  static String RGBWords(TColor Color);
  // An RTF document's own text (a rich-text object's source) with its font and colour
  // tables moved into this document's tables and its header removed.
  String ReworkRichText(const String& Source);

  // "\red..;" entries; an entry's RTF number is its position + 1.
  std::unique_ptr<TStringList> ColorTable;
  // Font names; a font's RTF number is its position.
  std::unique_ptr<TStringList> FontTable;

private:
  int ColorIndex(const String& Entry);
  int FontIndex(const String& Name);
  String BorderWords(const TfrxIEMStyle& Style);
  void PrepareTables();
  void SectionHeader(TStream* Stream, int Page);
  // The pictures of page Page, each a picture shape behind the text at its place on the
  // paper; the tables' cells are the texts' alone.
  void PageShapes(TStream* Stream, int Page);
  void PictureShape(TStream* Stream, TfrxIEMObject* Obj, Int64 Left, Int64 Top, int Number);
  // A picture in a table cell, where the document flows in one section.
  void PictureCell(TStream* Row, TfrxIEMObject* Obj);
  // The "{\pict ...}" group, with the goal size on the paper when Goal.
  void PictureGroup(TStream* Stream, TfrxIEMObject* Obj, bool Goal);
  // The row holds something besides the background.
  bool RowHasContent(int Row) const;
  int FirstColumn() const;
  void ExportPage(TStream* Stream);

  bool FExportPageBreaks = true;
  bool FExportPictures = true;
  String FFileName;
  bool FOpenAfterExport = false;
  bool FShowProgress = true;
  bool FWysiwyg = true;
  std::unique_ptr<TfrxIEMatrix> FMatrix;
  std::unique_ptr<TfrxProgress> FProgress;
};

class TfrxRTFExportDialog : public TfrxExportDialog {
  TRAVEL_CLASS(TfrxRTFExportDialog, TfrxExportDialog)
public:
  explicit TfrxRTFExportDialog(TComponent* AOwner = nullptr);
  TGroupBox* GroupQuality;
  TCheckBox* WCB;
  TCheckBox* PageBreaksCB;
  TCheckBox* PicturesCB;
  TCheckBox* OpenCB;
};
