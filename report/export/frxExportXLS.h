// The spreadsheet export filter: the exported pages laid on the export matrix, matrix rows
// and columns as worksheet rows and columns, matrix styles as named workbook styles, text
// objects as (merged, framed) cell ranges and pictures pasted over their cells, driven
// through the spreadsheet program (TfrxExcel) and saved as a workbook.
#pragma once

#include <memory>

#include "platform/sys/Printers.h"
#include "platform/sys/Spreadsheet.h"
#include "report/export/frxExportDialog.h"
#include "report/model/frxCustomBases.h"

class TCheckBox;
class TfrxIEMatrix;
class TfrxProgress;

// The calls the export makes of the spreadsheet program.
class TfrxExcel {
public:
  TfrxExcel();
  ~TfrxExcel();
  TfrxExcel(const TfrxExcel&) = delete;
  TfrxExcel& operator=(const TfrxExcel&) = delete;

  // Starts the program hidden, without screen updating, events, interaction or alerts,
  // with a new workbook; IsOpened tells whether that worked (a failure is not raised).
  void OpenExcel();
  // Shows the program for the user, or hides it; nothing unless it is open.
  void SetVisible(bool Show);
  // 1 = A, 27 = AA, 52 = AZ, 53 = BA.
  static String ColumnLetters(int N);
  static String CellName(int Col, int Row);
  void SetColumnWidth(int Col, double Width);
  // At most 409 points.
  void SetRowHeight(int Row, double Height);
  // Merges Range.
  void MergeCells();
  // Margins in millimetres.
  void SetPageSetup(TPrinterOrientation Orientation, double Left, double Right, double Top, double Bottom);
  // The paper by the printer's paper code (9 is A4); 0 leaves the program's default.
  void SetPaperSize(int PaperSize);
  // Range := the block of DX x DY cells from (Col, Row); an empty block leaves Range.
  void SetRange(int Col, int Row, int DX, int DY);
  // Thin lines on the given sides of Range.
  void SetFrame(TfrxFrameTypes Sides);

  bool IsOpened = false;
  std::unique_ptr<TSpreadsheetApplication> Excel;
  TSpreadsheetWorkbook* WorkBook = nullptr;
  TSpreadsheetWorksheet* WorkSheet = nullptr;
  TSheetRange Range;

  // The worksheet; ESpreadsheetError when the program is not open.
  TSpreadsheetWorksheet* Sheet() const;
};

class TfrxXLSExport : public TfrxCustomExportFilter {
  TRAVEL_CLASS(TfrxXLSExport, TfrxCustomExportFilter)
public:
  explicit TfrxXLSExport(TComponent* AOwner = nullptr);
  ~TfrxXLSExport() override;

  String GetDescription() override;
  TModalResult ShowModal() override;
  // False without a file name; otherwise a new matrix and the program started.
  bool Start() override;
  // The first page's margins and orientation become the sheet's page setup.
  void StartPage(TfrxReportPage* Page, int Index) override;
  void ExportObject(TfrxComponent* Obj) override;
  void FinishPage(TfrxReportPage* Page, int Index) override;
  // Builds the sheet and saves the workbook, replacing the file; a failed save raises
  // ESpreadsheetError. With OpenExcelAfterExport the saved workbook is shown.
  void Finish() override;

  bool ExportPictures() const { return FExportPictures; }
  void SetExportPictures(bool Value) { FExportPictures = Value; }
  bool ExportStyles() const { return FExportStyles; }
  void SetExportStyles(bool Value) { FExportStyles = Value; }
  bool MergeCells() const { return FMergeCells; }
  void SetMergeCells(bool Value) { FMergeCells = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool OpenExcelAfterExport() const { return FOpenExcelAfterExport; }
  void SetOpenExcelAfterExport(bool Value) { FOpenExcelAfterExport = Value; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool Value) { FShowProgress = Value; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool Value) { FWysiwyg = Value; }

  // The running export's matrix and program (null outside Start .. Finish).
  TfrxIEMatrix* Matrix() const { return FMatrix.get(); }
  TfrxExcel* Excel() const { return FExcel.get(); }

  double PageLeftMargin = 0, PageTopMargin = 0, PageRightMargin = 0, PageBottomMargin = 0;
  TPrinterOrientation PageOrientation = poPortrait;
  // The first page's paper (the printer's paper code, which the spreadsheet program shares)
  // and its top margin in millimetres on every later page, which the sheet does not print.
  int PagePaperSize = 0;

private:
  void ExportPage();

  bool FExportPictures = true;
  bool FExportStyles = true;
  bool FMergeCells = true;
  String FFileName;
  bool FOpenExcelAfterExport = false;
  bool FShowProgress = true;
  bool FWysiwyg = true;
  bool FFirstPage = true;
  std::unique_ptr<TfrxIEMatrix> FMatrix;
  std::unique_ptr<TfrxExcel> FExcel;
  std::unique_ptr<TfrxProgress> FProgress;
};

class TfrxXLSExportDialog : public TfrxExportDialog {
  TRAVEL_CLASS(TfrxXLSExportDialog, TfrxExportDialog)
public:
  explicit TfrxXLSExportDialog(TComponent* AOwner = nullptr);
  TGroupBox* GroupQuality;
  TCheckBox* StylesCB;
  TCheckBox* PicturesCB;
  TCheckBox* MergeCB;
  TCheckBox* WCB;
  TCheckBox* OpenExcelCB;
};
