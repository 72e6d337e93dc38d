// Writing the grid's data as the user sees it (the records and columns of the selection,
// with the title row and the footer rows) as tab-separated text, CSV, an RTF table or the
// grid's own typed interchange format, and reading text and the interchange format back
// into the grid's data set.
#pragma once

#include <memory>
#include <vector>

#include "eh/grid/DBGridEh.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/StringList.h"

class TStream;
class TMemoryStream;

// The separator of the CSV writer; the program may change it.
extern char CsvSeparator;

class TDBGridEhExport : public TObject {
  TRAVEL_CLASS(TDBGridEhExport, TObject)
public:
  TDBGridEhExport();
  ~TDBGridEhExport() override;
  TCustomDBGridEh* Grid() const { return FGrid; }
  void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
  virtual void ExportToStream(TStream* AStream, bool ExportAll);
  virtual void ExportToFile(const String& FileName, bool ExportAll);

protected:
  virtual void BeginDocument() {}
  virtual void EndDocument() {}
  virtual void PutTitleRow(TColumnsEhList* Columns) { (void)Columns; }
  virtual void PutRecordRow(TColumnsEhList* Columns);
  virtual void PutDataCell(TColumnEh* Column, TColCellParamsEh& Params) { (void)Column; (void)Params; }
  virtual void PutFooterRow(TColumnsEhList* Columns, int FooterNo);
  virtual void PutFooterCell(int DataCol, int FooterNo, const String& Text, TAlignment Alignment, TColor Background,
                             TFont* AFont, TColumnEh* Column) {
    (void)DataCol; (void)FooterNo; (void)Text; (void)Alignment; (void)Background; (void)AFont; (void)Column;
  }

  // The cell parameters of a column for the current record; the background is the one the
  // grid's handler left.
  void FillCellParams(TColumnEh* Column, TFont* AFont);
  // The footer cell of the column as the grid would show it, with the exporter's own
  // totals for sums and counts.
  void FooterCellParams(TColumnEh* Column, int FooterNo, TFont* AFont, TColor& Background, TAlignment& Alignment,
                        String& Text);
  void Write(const String& S);

  TColumnsEhList* ExportColumns = nullptr;
  TStream* Stream = nullptr;
  std::vector<Currency> FooterTotals;
  TColCellParamsEh CellParams;

private:
  void AddRecordTotals();
  String OwnFooterText(TColumnEh* Column, int FooterNo, int ListIndex);
  TCustomDBGridEh* FGrid = nullptr;
  TColumnsEhList FColumns;
};

class TDBGridEhExportAsText : public TDBGridEhExport {
  TRAVEL_CLASS(TDBGridEhExportAsText, TDBGridEhExport)
public:
  void ExportToStream(TStream* AStream, bool ExportAll) override;

protected:
  void PutTitleRow(TColumnsEhList* Columns) override;
  void PutRecordRow(TColumnsEhList* Columns) override;
  void PutDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
  void PutFooterRow(TColumnsEhList* Columns, int FooterNo) override;
  void PutFooterCell(int DataCol, int FooterNo, const String& Text, TAlignment Alignment, TColor Background,
                     TFont* AFont, TColumnEh* Column) override;
  virtual void StartRow();
  virtual void StartCell();
  virtual String CellText(const String& Text) { return Text; }

  bool AtFirstRow = true;
  bool AtFirstCell = true;
};

class TDBGridEhExportAsCSV : public TDBGridEhExportAsText {
  TRAVEL_CLASS(TDBGridEhExportAsCSV, TDBGridEhExportAsText)
public:
  TDBGridEhExportAsCSV() : SeparatorChar(CsvSeparator) {}
  char SeparatorChar;

protected:
  void PutTitleRow(TColumnsEhList* Columns) override;
  void StartCell() override;
  String CellText(const String& Text) override;
};

class TDBGridEhExportAsRTF : public TDBGridEhExport {
  TRAVEL_CLASS(TDBGridEhExportAsRTF, TDBGridEhExport)
public:
  void ExportToStream(TStream* AStream, bool ExportAll) override;

protected:
  void PutTitleRow(TColumnsEhList* Columns) override;
  void PutRecordRow(TColumnsEhList* Columns) override;
  void PutDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
  void PutFooterRow(TColumnsEhList* Columns, int FooterNo) override;
  void PutFooterCell(int DataCol, int FooterNo, const String& Text, TAlignment Alignment, TColor Background,
                     TFont* AFont, TColumnEh* Column) override;
  void EndDocument() override;

private:
  int ColorIndex(TColor Color);
  int FontIndex(const String& Name);
  void EmitLine(const String& S) { Write(S + "\r\n"); }
  void EmitText(TFont* AFont, const String& Text, TColor Background);
  void EmitCell(TAlignment Alignment, const String& Spacing, TFont* AFont, const String& Text, TColor Background);
  void EmitCellBorders(bool Left, bool Top, bool Right, bool Bottom);
  void EmitRowFrame(TColumnsEhList* Columns, const std::vector<TColor>& Backgrounds);
  String Spacing() const;
  int PixelsPerInch() const;

  std::unique_ptr<TMemoryStream> BodyCache;
  std::unique_ptr<TStringList> ColorTable;
  std::unique_ptr<TStringList> FontTable;
};

// The grid's typed interchange format "VCLDBIF".
class TDBGridEhExportAsVCLDBIF : public TDBGridEhExport {
  TRAVEL_CLASS(TDBGridEhExportAsVCLDBIF, TDBGridEhExport)
protected:
  void BeginDocument() override;
  void EndDocument() override;
  void PutDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
};

using TDBGridEhExportClass = TClass;
void ExportGridToStream(TClass ExporterClass, TCustomDBGridEh* Grid, TStream* Stream, bool ExportAll);

class TDBGridEhImport : public TObject {
  TRAVEL_CLASS(TDBGridEhImport, TObject)
public:
  TCustomDBGridEh* Grid() const { return FGrid; }
  void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
  virtual void ImportFromStream(TStream* AStream, bool ImportAll);
  virtual void ImportFromFile(const String& FileName, bool ImportAll);

protected:
  virtual void ReadHeader() {}
  virtual void ReadTrailer() {}
  virtual void ReadRecordRow(TColumnsEhList* Columns);
  virtual void ReadCell(TColumnEh* Column) { (void)Column; }
  // Writes a value (or, with AsText, a text) into the column's field of the current record;
  // assignment errors are offered to the user unless all are to be ignored.
  void AssignValue(TColumnEh* Column, const Variant& Value, bool AsText);

  TColumnsEhList* ImportColumns = nullptr;
  TStream* Stream = nullptr;
  bool EndOfData = false;
  bool IgnoreAllErrors = false;

private:
  void InsertRecords(bool AppendMode);
  TCustomDBGridEh* FGrid = nullptr;
  TColumnsEhList FColumns;
};

class TDBGridEhImportAsText : public TDBGridEhImport {
  TRAVEL_CLASS(TDBGridEhImportAsText, TDBGridEhImport)
public:
  void ImportFromStream(TStream* AStream, bool ImportAll) override;

protected:
  void ReadHeader() override;
  void ReadRecordRow(TColumnsEhList* Columns) override;
  void ReadCell(TColumnEh* Column) override;

private:
  void ReadState();
  void ReadText();
  char LastChar = 0;
  std::uint8_t LastState = 0;  // 0 character, 1 TAB, 2 CR LF, 3 end
  String LastText;
};

class TDBGridEhImportAsVCLDBIF : public TDBGridEhImport {
  TRAVEL_CLASS(TDBGridEhImportAsVCLDBIF, TDBGridEhImport)
public:
  void ImportFromStream(TStream* AStream, bool ImportAll) override;
  // The names and visibility flags of the columns the data was written from.
  TStringList* ColumnNames() const { return FColumnNames.get(); }
  bool NamesPresent() const { return FNamesPresent; }
  int ColumnCount() const { return FColumnCount; }

protected:
  void ReadHeader() override;
  void ReadRecordRow(TColumnsEhList* Columns) override;
  void ReadCell(TColumnEh* Column) override;

private:
  [[noreturn]] void FormatError();
  void ReadExact(void* Buffer, Int64 Count);
  void ReadValue();
  int FColumnCount = 0;
  Variant CurrentValue;
  std::unique_ptr<TStringList> FColumnNames;
  bool FNamesPresent = false;
};

void ImportGridFromStream(TClass ImporterClass, TCustomDBGridEh* Grid, TStream* Stream, bool ImportAll);

// --- the clipboard ---

// The clipboard formats of the grid: the interchange format, CSV and RTF.
UINT GridClipboardFormatInterchange();
UINT GridClipboardFormatCsv();
UINT GridClipboardFormatRtf();
// The selection (everything with WholeGrid) onto the clipboard as text, CSV, RTF and the
// interchange format; the text, CSV and RTF data end with one 0 byte.
void GridCopyToClipboard(TCustomDBGridEh* Grid, bool WholeGrid);
void GridCutToClipboard(TCustomDBGridEh* Grid, bool WholeGrid);
// Imports the interchange format when the clipboard has it, else its text.
void GridPasteFromClipboard(TCustomDBGridEh* Grid, bool ImportAll);
// Deletes the selected records (rows, everything) or clears the selected cells (rectangle,
// columns), after asking when the grid's options say so.
void GridDeleteSelection(TCustomDBGridEh* Grid, bool WholeGrid);
