#include "report/export/frxExportXLS.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"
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

// Row heights are the report's own: a pixel is 3/4 point, so a page's rows fill exactly the
// page they fill in the report. The matrix cuts taller gaps below the 409-point limit.
constexpr double kRowScale = 96.0 / 72;
constexpr double kMaxCellHeight = 535.79;
// Millimetres to points.
constexpr double kPointsPerMM = 72 / 25.4;
// The sheet's standard font, which readers measure its columns with: a column is so many
// of its digits wide. A proportional face's digits are as wide as the face the reader
// happens to have (Arial's substitutes alone differ by a fifth), and the sheet would print
// scaled by as much. Monospaced faces all keep Courier's advance of 0.6 em, whichever of
// them the reader has (Courier New, Liberation Mono, DejaVu Sans Mono, Cousine ...); at
// 8.75 points a digit is 7 pixels, the unit the columns are written in.
constexpr const char* kStandardFont = "Courier New";
constexpr double kStandardFontSize = 8.75;
constexpr double kStandardRowHeight = 12.75;
// The lowest row readers show at its own height: a pixel. A lower one (a sliver between two
// bands) comes out at the sheet's standard height, a dozen points too high, and pushes the
// rest of its page down.
constexpr double kMinRowHeight = 0.75;

// The program's number format for a memo's numeric display format ("%2.2n" gives
// "#,##0.00"); empty for general.
String SheetNumberFormat(const String& FormatStr) {
  if (FormatStr.empty()) return String();
  if (FormatStr[0] == '#' || FormatStr[0] == '0') return FormatStr;
  const size_t dot = FormatStr.find('.');
  const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(FormatStr.back())));
  int decimals = 0;
  if (dot != String::npos)
    for (size_t i = dot + 1; i < FormatStr.size() && std::isdigit(static_cast<unsigned char>(FormatStr[i])); ++i)
      decimals = decimals * 10 + (FormatStr[i] - '0');
  const String fraction = decimals > 0 ? "." + String(static_cast<size_t>(std::min(decimals, 15)), '0') : String();
  switch (kind) {
    case 'n': return "#,##0" + fraction;
    case 'f': return "0" + fraction;
    case 'd': return "0";
    case 'm':
      return "\"" + FormatSettings.CurrencyString + "\"#,##0" + (dot == String::npos ? String(".00") : fraction);
    case 'e': return "0" + (fraction.empty() ? String(".00") : fraction) + "E+00";
    default: return String();
  }
}

// Whether a text cell of the matrix shows a number; its value and number format if so.
// A memo formatted as a number is read back through its format's separators; any other
// text only when it is a plain decimal number the program would show the same way (no
// leading zeros, at most 15 digits), so that codes like "007" stay texts.
bool SheetNumber(const TfrxIEMObject& Obj, const String& Text, double& Value, String& NumberFormat) {
  String t = Trim(Text);
  if (t.empty() || t.find('\n') != String::npos) return false;
  if (Obj.FormatKind == fkNumeric) {
    const char decimal = Obj.DecimalSeparator.size() == 1 ? Obj.DecimalSeparator[0] : FormatSettings.DecimalSeparator;
    if (!FormatSettings.CurrencyString.empty())
      for (size_t at; (at = t.find(FormatSettings.CurrencyString)) != String::npos;)
        t.erase(at, FormatSettings.CurrencyString.size());
    String plain;
    for (char c : t) {
      if (c == decimal) plain += '.';
      else if (c == FormatSettings.ThousandSeparator || c == ' ') continue;
      else plain += c;
    }
    t = plain;
    NumberFormat = SheetNumberFormat(Obj.FormatStr);
  } else {
    if (Obj.FormatKind != fkText) return false;
    size_t i = t[0] == '-' ? 1 : 0;
    const size_t digits = t.find_first_not_of("0123456789", i);
    const size_t intEnd = digits == String::npos ? t.size() : digits;
    if (intEnd == i || intEnd - i > 15 || (t[i] == '0' && intEnd - i > 1)) return false;
    if (intEnd < t.size() &&
        (t[intEnd] != '.' || intEnd + 1 == t.size() || t.find_first_not_of("0123456789", intEnd + 1) != String::npos))
      return false;
    NumberFormat.clear();
  }
  if (t.empty() || t.find_first_not_of("+-0123456789.eE") != String::npos) return false;
  char* end = nullptr;
  Value = std::strtod(t.c_str(), &end);
  return end != nullptr && *end == 0 && std::isfinite(Value);
}

// A memo formatted as a date or time whose text reads back through its format: the value
// (days since 1899-12-30, as the spreadsheet counts them too) and the format in the
// spreadsheet's codes. Only formats made of numeric fields (four-digit years, months, days,
// hours, minutes, seconds) and literal text are read: names of months and days, two-digit
// years, milliseconds, AM/PM and the settings' own patterns would show differently or lose
// the century, so those texts stay texts. The value must format back to the very text.
bool SheetDate(const TfrxIEMObject& Obj, const String& Text, double& Value, String& NumberFormat) {
  if (Obj.FormatKind != fkDateTime || Obj.FormatStr.empty() || Text.empty()) return false;
  const String& f = Obj.FormatStr;
  struct TPart {
    char Kind;  // Y M D H N S, or 0 for literal text
    size_t Count;
    String Literal;
  };
  std::vector<TPart> parts;
  auto literal = [&](const String& s) {
    if (s.empty()) return;
    if (!parts.empty() && parts.back().Kind == 0) parts.back().Literal += s;
    else parts.push_back({0, 0, s});
  };
  char last = ' ';
  for (size_t i = 0; i < f.size();) {
    const char starter = f[i];
    char token = static_cast<char>(std::toupper(static_cast<unsigned char>(starter)));
    size_t count = 1;
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && last == 'H') token = 'N';
      last = token;
      while (i + count < f.size() && f[i + count] == starter) ++count;
    }
    switch (token) {
      case 'Y':
        if (count < 3) return false;
        parts.push_back({'Y', 4, {}});
        break;
      case 'M': case 'D': case 'H': case 'N': case 'S':
        if (count > 2) return false;
        parts.push_back({token, count, {}});
        break;
      case 'Z': case 'T': case 'C': case 'A': return false;
      case '/': literal(String(1, FormatSettings.DateSeparator)); break;
      case ':': literal(String(1, FormatSettings.TimeSeparator)); break;
      case '"':
      case '\'': {
        const size_t close = f.find(starter, i + 1);
        const size_t end = close == String::npos ? f.size() : close;
        literal(f.substr(i + 1, end - i - 1));
        count = end - i + (close == String::npos ? 0 : 1);
        break;
      }
      default: literal(String(count, starter)); break;
    }
    i += count;
  }
  // Read the fields back in the format's order.
  int fields[128] = {};
  bool seen[128] = {};
  size_t at = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    const TPart& p = parts[k];
    if (p.Kind == 0) {
      if (Text.compare(at, p.Literal.size(), p.Literal) != 0) return false;
      at += p.Literal.size();
      continue;
    }
    // A one-letter field takes one or two digits; the round trip below rejects a misread.
    const size_t most = p.Kind == 'Y' ? 4 : 2, least = p.Kind == 'Y' ? 4 : p.Count;
    size_t n = 0;
    int v = 0;
    while (n < most && at + n < Text.size() && std::isdigit(static_cast<unsigned char>(Text[at + n])))
      v = v * 10 + (Text[at + n++] - '0');
    if (n < least) return false;
    at += n;
    fields[static_cast<int>(p.Kind)] = v;
    seen[static_cast<int>(p.Kind)] = true;
  }
  if (at != Text.size()) return false;
  // A minute field needs an hour before it or a second after it in the spreadsheet's
  // codes, where "m" is otherwise the month.
  String code;
  char prevField = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    const TPart& p = parts[k];
    switch (p.Kind) {
      case 0:
        // Signs and separators stand for themselves; any other text is quoted.
        if (p.Literal.find('"') != String::npos) return false;
        if (p.Literal.find_first_not_of("$-+/():!^&'~{}<>= ") == String::npos) code += p.Literal;
        else code += "\"" + p.Literal + "\"";
        break;
      case 'Y': code += "yyyy"; break;
      case 'M': code += String(p.Count, 'm'); break;
      case 'D': code += String(p.Count, 'd'); break;
      case 'H': code += String(p.Count, 'h'); break;
      case 'S': code += String(p.Count, 's'); break;
      case 'N': {
        char nextField = 0;
        for (size_t j = k + 1; j < parts.size() && nextField == 0; ++j) nextField = parts[j].Kind;
        if (prevField != 'H' && nextField != 'S') return false;
        code += String(p.Count, 'm');
        break;
      }
    }
    if (p.Kind != 0) prevField = p.Kind;
  }
  const bool date = seen[int('Y')] || seen[int('M')] || seen[int('D')];
  if (date && !(seen[int('Y')] && seen[int('M')] && seen[int('D')])) return false;
  TDateTime day = 0, time = 0;
  if (date && !TryEncodeDate(static_cast<Word>(fields[int('Y')]), static_cast<Word>(fields[int('M')]),
                             static_cast<Word>(fields[int('D')]), day))
    return false;
  if (!TryEncodeTime(static_cast<Word>(fields[int('H')]), static_cast<Word>(fields[int('N')]),
                     static_cast<Word>(fields[int('S')]), 0, time))
    return false;
  // Before 1900-03-01 the spreadsheet's day numbers differ from the program's.
  if (date && day < 61) return false;
  Value = day + time;
  if (FormatDateTime(f, Value) != Text) return false;
  NumberFormat = code;
  return true;
}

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
    Excel->EnableAutoComplete = false;
    Excel->EnableAnimations = false;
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

void TfrxExcel::SetPaperSize(int PaperSize) {
  if (WorkSheet != nullptr && PaperSize > 0 && PaperSize < 256) WorkSheet->PageSetup.PaperSize = PaperSize;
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
  FMatrix->FloatingPictures = true;
  FMatrix->DrawOverPictures = true;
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
  PagePaperSize = Page->PaperSize();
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
  // The first page's own margins: the rows and columns fill its page between them exactly.
  x.SetPageSetup(PageOrientation, PageLeftMargin, PageRightMargin, PageTopMargin, PageBottomMargin);
  x.SetPaperSize(PagePaperSize);
  x.WorkBook->StandardFont = kStandardFont;
  x.WorkBook->StandardFontSize = kStandardFontSize;
  x.Sheet()->StandardHeight = kStandardRowHeight;
  // Each report page prints on one page across even where the reader's fonts make the
  // columns wider than the report's; the page breaks below decide the pages down.
  x.Sheet()->PageSetup.FitToPagesWide = 1;
  if (m.Width > 1 && m.Height > 1) x.Sheet()->PageSetup.PrintArea = "A1:" + x.CellName(m.Width - 1, m.Height - 1);
  if (FShowProgress) {
    FProgress = std::make_unique<TfrxProgress>();
    FProgress->AfterConstruction();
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

  // Each report page prints as one sheet page: the break goes right under the page's last
  // row, and the next page's top margin, which the sheet's own margin stands for, is
  // hidden (height 0). A row lower than a reader shows is written a pixel high, and the
  // rows after it on the same page give the difference back, so that the page's later rows
  // keep their places.
  int page = 0;
  double marginEnd = -1;
  double owed = 0;
  for (int r = 1; r <= m.Height - 1 && pass(); ++r) {
    const double top = m.GetYPosById(r - 1), bottom = m.GetYPosById(r);
    const bool margin = top < marginEnd && bottom <= marginEnd + 0.5;
    double height = margin ? 0 : (bottom - top) / kRowScale;
    if (height > 0) {
      height -= owed;
      owed = std::max(0.0, kMinRowHeight - height);
      height += owed;
    }
    x.SetRowHeight(r, height);
    if (page < m.PagesCount() && m.GetPageBreak(page) <= bottom) {
      if (page + 1 < m.PagesCount()) x.Sheet()->AddPageBreak(r + 1);
      marginEnd = bottom + m.GetPageTopMargin(page + 1) * fr01cm;
      owed = 0;
      ++page;
    }
  }
  phase(m.Width - 1, "ProgressColumns");
  for (int c = 1; c <= m.Width - 1 && pass(); ++c)
    x.SetColumnWidth(c, SheetColumnWidthForPixels(m.GetXPosById(c) - m.GetXPosById(c - 1)));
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
  struct TNumberCell {
    int Col, Row;
    double Value;
    String Format;
  };
  std::vector<TNumberCell> numbers;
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
        // A text taller than its box keeps its alignment too: a reader lays the wrapped
        // lines out as the program does and cuts them at the cell's edges.
        String text;
        for (int i = 0; i < o->Memo->Count(); ++i) {
          if (i > 0) text += "\r\n";
          text += o->Memo->Strings(i);
        }
        text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '\r' || ch == '\x01'; }),
                   text.end());
        while (!text.empty() && text.back() == '\n') text.pop_back();
        double number = 0;
        String format;
        if (SheetNumber(*o, text, number, format) || SheetDate(*o, text, number, format))
          numbers.push_back({c, r, number, format});
        else values[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = text;
      }
    }
  // Pictures float over the cells where the program draws them, at their own size: the
  // texts under and beside them keep their cells. Each is anchored at the cell holding its
  // top-left corner and moved from there by the pixels between.
  for (int i = 0; i < m.ObjectsCount() && !cancelled; ++i) {
    const TfrxIEMObject* o = m.GetObject(i);
    if (o == nullptr || o->IsText || o->Image == nullptr) continue;
    auto cellOf = [](double At, int Count, auto Pos, int& Offset) {
      int k = 1;
      while (k < Count - 1 && Pos(k) <= At) ++k;
      Offset = std::max(0, static_cast<int>(std::nearbyint(At - Pos(k - 1))));
      return k;
    };
    int dx = 0, dy = 0;
    const int col = cellOf(o->Left, m.Width, [&](int k) { return m.GetXPosById(k); }, dx);
    const int row = cellOf(o->Top, m.Height, [&](int k) { return m.GetYPosById(k); }, dy);
    // Handed to the program directly: the user's clipboard is left alone.
    pictures = x.Sheet()->PastePicture(TSheetRange{col, row, col, row}, o->Image->SaveToBytes(), o->Image->Width(),
                                       o->Image->Height());
    TSheetPicture& p = x.Sheet()->Picture(pictures);
    // A sheet draws its pictures over the cells' lines, where the program draws the lines
    // of the boxes beside a picture over it: the picture ends a pixel short at its lower
    // and right edges, so that a line along them shows.
    p.Width = std::max(1.0, std::nearbyint(o->Width) - 1) * 0.75;
    p.Height = std::max(1.0, std::nearbyint(o->Height) - 1) * 0.75;
    p.OffsetX = dx;
    p.OffsetY = dy;
  }
  x.SetRange(1, 1, m.Width - 1, m.Height - 1);
  x.Sheet()->SetValues(x.Range, values);
  for (const TNumberCell& n : numbers) x.Sheet()->SetNumber(n.Col, n.Row, n.Value, n.Format);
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
