#include "report/export/frxExportXLS.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportMatrix.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxPages.h"
#include "report/model/frxProgress.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TfrxXLSExport, TfrxCustomExportFilter)
TRAVEL_IMPLEMENT_CLASS(TfrxXLSExportDialog, TfrxExportDialog)

TRAVEL_PUBLISHED(TfrxXLSExport) {
  using F = TfrxXLSExport;
  P.Property("ExportStyles", &F::ExportStyles, &F::SetExportStyles).Default(true);
  P.Property("ExportPictures", &F::ExportPictures, &F::SetExportPictures).Default(true);
  P.Property("FileName", &F::FileName, &F::SetFileName);
  P.Property("MergeCells", &F::MergeCells, &F::SetMergeCells).Default(true);
  P.Property("OpenExcelAfterExport", &F::OpenExcelAfterExport, &F::SetOpenExcelAfterExport).Default(false);
  P.Property("ShowProgress", &F::ShowProgress, &F::SetShowProgress).Default(true);
  P.Property("Wysiwyg", &F::Wysiwyg, &F::SetWysiwyg).Default(true);
}

namespace {

// Row heights are pixels / 1.31 points, which stays below the program's 409-point limit
// when the matrix cuts taller gaps at this height.
constexpr double kRowScale = 1.31;
constexpr double kMaxCellHeight = 535.79;
// Millimetres to points.
constexpr double kPointsPerMM = 72 / 25.4;

// A colour value as the program takes it: system colours resolved, none kept.
TColor SheetColor(TColor Color) { return Color == clNone ? clNone : static_cast<TColor>(ColorToRGB(Color)); }

}  // namespace

// ---------------- TfrxExcel ----------------

TfrxExcel::TfrxExcel() = default;

TfrxExcel::~TfrxExcel() = default;

void TfrxExcel::OpenExcel() {
  try {
    Excel = std::make_unique<TSpreadsheetApplication>();
    Excel->EnableEvents = false;
    Excel->ScreenUpdating = false;
    Excel->Interactive = false;
    Excel->DisplayAlerts = false;
    WorkBook = Excel->AddWorkbook();
    WorkSheet = WorkBook->Worksheets(1);
    IsOpened = true;
  } catch (const std::exception&) {
    IsOpened = false;
  }
}

void TfrxExcel::SetVisible(bool Show) {
  if (!IsOpened) return;
  if (Show) {
    Excel->Interactive = true;
    Excel->ScreenUpdating = true;
    Excel->DisplayAlerts = true;
  }
  Excel->Visible = Show;
}

String TfrxExcel::ColumnLetters(int N) { return SheetColumnLetters(N); }

String TfrxExcel::CellName(int Col, int Row) { return ColumnLetters(Col) + std::to_string(Row); }

TSpreadsheetWorksheet* TfrxExcel::Sheet() const {
  if (WorkSheet == nullptr) throw ESpreadsheetError("The spreadsheet program is not open");
  return WorkSheet;
}

void TfrxExcel::SetColumnWidth(int Col, double Width) { Sheet()->SetColumnWidth(Col, Width); }

void TfrxExcel::SetRowHeight(int Row, double Height) { Sheet()->SetRowHeight(Row, std::min(Height, 409.0)); }

void TfrxExcel::MergeCells() { Sheet()->Merge(Range); }

void TfrxExcel::SetPageSetup(TPrinterOrientation Orientation, double Left, double Right, double Top, double Bottom) {
  try {
    TSheetPageSetup& p = Sheet()->PageSetup;
    p.LeftMargin = Left * kPointsPerMM;
    p.RightMargin = Right * kPointsPerMM;
    p.TopMargin = Top * kPointsPerMM;
    p.BottomMargin = Bottom * kPointsPerMM;
    p.Orientation = Orientation == poLandscape ? 2 : 1;
  } catch (const std::exception&) {
    // The page setup is a nicety: a sheet without it still carries the report.
  }
}

void TfrxExcel::SetRange(int Col, int Row, int DX, int DY) {
  if (DX > 0 && DY > 0) Range = Sheet()->Range(CellName(Col, Row), CellName(Col + DX - 1, Row + DY - 1));
}

void TfrxExcel::SetFrame(TfrxFrameTypes Sides) {
  TSpreadsheetWorksheet* ws = Sheet();
  if (Sides.Contains(ftLeft)) ws->SetBorder(Range, seLeft);
  if (Sides.Contains(ftRight)) ws->SetBorder(Range, seRight);
  if (Sides.Contains(ftTop)) ws->SetBorder(Range, seTop);
  if (Sides.Contains(ftBottom)) ws->SetBorder(Range, seBottom);
}

// ---------------- TfrxXLSExport ----------------

TfrxXLSExport::TfrxXLSExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) { frxAddExportTexts(); }

TfrxXLSExport::~TfrxXLSExport() = default;

String TfrxXLSExport::GetDescription() { return frxResString("XlsOLEexport"); }

TModalResult TfrxXLSExport::ShowModal() {
  TfrxXLSExportDialog dialog;
  dialog.StylesCB->SetChecked(FExportStyles);
  dialog.PicturesCB->SetChecked(FExportPictures);
  dialog.MergeCB->SetChecked(FMergeCells);
  dialog.WCB->SetChecked(FWysiwyg);
  dialog.OpenExcelCB->SetChecked(FOpenExcelAfterExport);
  return dialog.Execute(
      this,
      [&] {
        FExportStyles = dialog.StylesCB->Checked();
        FExportPictures = dialog.PicturesCB->Checked();
        FMergeCells = dialog.MergeCB->Checked();
        FWysiwyg = dialog.WCB->Checked();
        FOpenExcelAfterExport = dialog.OpenExcelCB->Checked();
      },
      FFileName);
}

bool TfrxXLSExport::Start() {
  if (FFileName.empty()) return false;
  FFirstPage = true;
  FMatrix = std::make_unique<TfrxIEMatrix>();
  FMatrix->ShowProgress = FShowProgress;
  FMatrix->MaxCellHeight = kMaxCellHeight;
  FMatrix->Inaccuracy = FWysiwyg ? 0.5 : 10;
  FMatrix->RotatedAsImage = true;
  FMatrix->StripHTMLTags = true;
  FExcel = std::make_unique<TfrxExcel>();
  FExcel->OpenExcel();
  return true;
}

void TfrxXLSExport::StartPage(TfrxReportPage* Page, int Index) {
  (void)Index;
  if (!FFirstPage || Page == nullptr) return;
  FFirstPage = false;
  PageLeftMargin = Page->LeftMargin();
  PageTopMargin = Page->TopMargin();
  PageRightMargin = Page->RightMargin();
  PageBottomMargin = Page->BottomMargin();
  PageOrientation = Page->Orientation();
}

void TfrxXLSExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (view == nullptr || FMatrix == nullptr || Obj->Name() == "_pagebackground") return;
  if (dynamic_cast<TfrxCustomMemoView*>(view) != nullptr || FExportPictures) FMatrix->AddObject(view);
}

void TfrxXLSExport::FinishPage(TfrxReportPage* Page, int Index) {
  (void)Index;
  if (FMatrix == nullptr || Page == nullptr) return;
  FMatrix->AddPage(Page->Orientation(), Page->Width(), Page->Height(), Page->LeftMargin(), Page->TopMargin(),
                   Page->RightMargin(), Page->BottomMargin());
}

void TfrxXLSExport::ExportPage() {
  TfrxIEMatrix& m = *FMatrix;
  TfrxExcel& x = *FExcel;
  x.SetPageSetup(PageOrientation, PageLeftMargin, PageRightMargin, PageTopMargin, PageBottomMargin);
  if (FShowProgress) {
    FProgress = std::make_unique<TfrxProgress>();
    FProgress->Execute(m.Height - 1, frxResString("ProgressRows"), true, true);
  }
  bool cancelled = false;
  // One pass of a loop done; false once the user cancelled.
  auto pass = [&] {
    if (cancelled) return false;
    if (FProgress) {
      FProgress->Tick();
      cancelled = FProgress->Terminated();
    }
    return !cancelled;
  };
  auto phase = [&](int Max, const char* Key) {
    if (FProgress && !cancelled) {
      FProgress->Execute(Max, frxResString(Key), true, true);
      cancelled = FProgress->Terminated();
    }
  };

  int page = 0;
  for (int r = 1; r <= m.Height - 1 && pass(); ++r) {
    x.SetRowHeight(r, (m.GetYPosById(r) - m.GetYPosById(r - 1)) / kRowScale);
    if (page < m.PagesCount() && m.GetPageBreak(page) <= m.GetYPosById(r)) {
      // The sheet row r + 1 starts at the page's end; the break goes under it.
      x.Sheet()->AddPageBreak(r + 2);
      ++page;
    }
  }
  phase(m.Width - 1, "ProgressColumns");
  for (int c = 1; c <= m.Width - 1 && pass(); ++c)
    x.SetColumnWidth(c, (m.GetXPosById(c) - m.GetXPosById(c - 1)) / 8);
  phase(m.StylesCount() - 1, "ProgressStyles");
  for (int n = 0; n < m.StylesCount() && pass(); ++n) {
    const TfrxIEMStyle& s = *m.GetStyle(n);
    TSpreadsheetStyle* y = x.WorkBook->AddStyle("S" + std::to_string(n));
    const TFontStyles fs = s.Font->Style();
    y->Font.Bold = fs.Contains(fsBold);
    y->Font.Italic = fs.Contains(fsItalic);
    y->Font.Underline = fs.Contains(fsUnderline);
    y->Font.Name = s.Font->Name();
    y->Font.Size = s.Font->Size();
    y->Font.Color = SheetColor(s.Font->Color());
    y->InteriorColor = SheetColor(s.Color);
    y->VerticalAlignment = s.VAlign == vaTop ? svTop : s.VAlign == vaBottom ? svBottom : svCenter;
    switch (s.HAlign) {
      case haLeft: y->HorizontalAlignment = shLeft; break;
      case haRight: y->HorizontalAlignment = shRight; break;
      case haCenter: y->HorizontalAlignment = shCenter; break;
      case haBlock: y->HorizontalAlignment = shJustify; break;
    }
  }

  std::vector<std::vector<String>> values(static_cast<size_t>(std::max(m.Height, 0)),
                                          std::vector<String>(static_cast<size_t>(std::max(m.Width, 0))));
  phase(m.Height, "ProgressObjects");
  int pictures = 0;
  for (int r = 1; r <= m.Height && pass(); ++r)
    for (int c = 1; c <= m.Width; ++c) {
      const int index = m.GetCell(c - 1, r - 1);
      TfrxIEMObject* o = m.GetObject(index);
      if (o == nullptr || o->Counter != 0) continue;
      o->Counter = 1;
      int ox = 0, oy = 0, dx = 0, dy = 0;
      m.GetObjectPos(index, ox, oy, dx, dy);
      x.SetRange(c, r, dx, dy);
      if (o->IsText) {
        if (FExportStyles) x.Sheet()->ApplyStyle(x.Range, "S" + std::to_string(o->StyleIndex));
        if (FMergeCells && (dx > 1 || dy > 1)) {
          x.SetRange(c, r, dx, dy);
          x.MergeCells();
        }
        if (FExportStyles && o->Style != nullptr) x.SetFrame(o->Style->FrameTyp);
        String text;
        for (int i = 0; i < o->Memo->Count(); ++i) {
          if (i > 0) text += "\r\n";
          text += o->Memo->Strings(i);
        }
        text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '\r' || ch == '\x01'; }),
                   text.end());
        while (!text.empty() && text.back() == '\n') text.pop_back();
        values[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = text;
      } else if (o->Image != nullptr) {
        // Handed to the program directly: the user's clipboard is left alone.
        pictures = x.Sheet()->PastePicture(x.Range, o->Image->SaveToBytes(), o->Image->Width(), o->Image->Height());
        TSheetPicture& p = x.Sheet()->Picture(pictures);
        p.Width = o->Image->Width() / 1.43;
        p.Height = o->Image->Height() / 1.34;
      }
    }
  x.SetRange(1, 1, m.Width - 1, m.Height - 1);
  x.Sheet()->SetValues(x.Range, values);
  x.Sheet()->SetWrapText(true);
  FProgress.reset();
}

void TfrxXLSExport::Finish() {
  if (FMatrix == nullptr) return;
  struct TRelease {
    TfrxXLSExport* Self;
    ~TRelease() {
      Self->FProgress.reset();
      Self->FMatrix.reset();
      Self->FExcel.reset();
    }
  } release{this};
  FMatrix->Prepare();
  ExportPage();
  TfrxExcel& x = *FExcel;
  x.SetRange(1, 1, 1, 1);
  x.Sheet()->Select(x.Range);
  if (FOpenExcelAfterExport) x.SetVisible(true);
  std::error_code ec;
  std::filesystem::remove(FFileName, ec);
  // A workbook that could not be saved is reported, not left behind unseen.
  x.WorkBook->SaveAs(FFileName);
  if (FOpenExcelAfterExport) frxOpenExportedFile(FFileName);
  else x.Excel->Quit();
}

// ---------------- TfrxXLSExportDialog ----------------

TfrxXLSExportDialog::TfrxXLSExportDialog(TComponent* AOwner) : TfrxExportDialog(AOwner, 270) {
  SetCaption("Export to Excel");
  GroupQuality = AddControl<TGroupBox>(this, "GroupQuality", 4, OptionsTop, 253, 76, " Quality properties ");
  MergeCB = AddControl<TCheckBox>(GroupQuality, "MergeCB", 12, 20, 110, 17, "Merge cells");
  WCB = AddControl<TCheckBox>(GroupQuality, "WCB", 128, 20, 117, 17, "WYSIWYG");
  StylesCB = AddControl<TCheckBox>(GroupQuality, "StylesCB", 12, 38, 110, 17, "Styles");
  PicturesCB = AddControl<TCheckBox>(GroupQuality, "PicturesCB", 128, 38, 117, 17, "Pictures");
  OpenExcelCB = AddControl<TCheckBox>(this, "OpenExcelCB", 16, OptionsTop + 82, 229, 17, "Open Excel after export");
  ApplyLocalization();
}
