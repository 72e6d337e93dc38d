/*
 * Writes a grid's records to a stream as tabbed text, CSV, RTF or a binary interchange format, and
 * reads the tabbed and binary ones back into the data set. The base exporter chooses columns and
 * records from the grid's selection, walks them and calls the Put methods that each format
 * overrides. The base importer makes a similar walk, in which ReadRecordRow takes values from the
 * stream and passes them to AssignValue. The state of a run lives in members, so the grid must be
 * set first and one object serves one run at a time.
 */
#include "eh/grid/DBGridEhImpExp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/GridResStrings.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TDBGridEhExport, TObject)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhExportAsText, TDBGridEhExport)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhExportAsCSV, TDBGridEhExportAsText)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhExportAsRTF, TDBGridEhExport)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhExportAsVCLDBIF, TDBGridEhExport)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhImport, TObject)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhImportAsText, TDBGridEhImport)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhImportAsVCLDBIF, TDBGridEhImport)

char CsvSeparator = ';';

namespace {

// A footer without a field name of its own totals the column's field.
TField* FooterField(TDataSet* d, TColumnEh* column, TColumnFooterEh* footer) {
  return d->FindField(footer->FieldName().empty() ? column->FieldName() : footer->FieldName());
}

// The field a value of the column travels in: a lookup column carries its key.
TField* ValueField(TDataSet* d, TColumnEh* column) {
  TField* f = column->BoundField();
  if (f != nullptr && f->FieldKind() == fkLookup) return f->KeyFields().empty() ? nullptr : d->FindField(f->KeyFields());
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The walk

TDBGridEhExport::TDBGridEhExport() = default;
TDBGridEhExport::~TDBGridEhExport() = default;

void TDBGridEhExport::Write(const String& S) { Stream->WriteString(S); }

void ExportGridToStream(TClass ExporterClass, TCustomDBGridEh* Grid, TStream* Stream, bool ExportAll) {
  std::unique_ptr<TDBGridEhExport> e(CreateAs<TDBGridEhExport>(ExporterClass));
  // The walk dereferences the grid at once, so it has to be set before the export starts.
  e->SetGrid(Grid);
  e->ExportToStream(Stream, ExportAll);
}

void TDBGridEhExport::ExportToFile(const String& FileName, bool ExportAll) {
  // Written beside the target and renamed into place, so a failed export leaves the old file.
  // The working copy takes a name no file has yet: a file of the user's is never touched.
  String temp = FileName + ".tmp";
  // If out.txt.tmp exists, out.txt.tmp1 is tried, then out.txt.tmp2, until a name is unused.
  for (int n = 1; std::filesystem::exists(std::filesystem::path(temp)); ++n) temp = FileName + ".tmp" + std::to_string(n);
  {
    // The inner block closes the file before it is renamed, so all data is written out and no
    // handle is held on it.
    TFileStream file(temp, fmCreate);
    try {
      ExportToStream(&file, ExportAll);
    } catch (...) {
      std::remove(temp.c_str());
      throw;
    }
  }
  if (std::rename(temp.c_str(), FileName.c_str()) != 0) {
    std::remove(temp.c_str());
    throw EFCreateError("Cannot create file \"" + FileName + "\"");
  }
}

void TDBGridEhExport::ExportToStream(TStream* AStream, bool ExportAll) {
  Stream = AStream;
  TCustomDBGridEh* g = FGrid;
  const TDBGridEhSelectionType type = ExportAll ? SelectionAll : g->Selection()->SelectionType();
  // Leaves before BeginDocument and EndDocument, so nothing at all is written; the RTF exporter
  // depends on this to recognise an empty export.
  if (type == SelectionNone || !g->HasDataSet()) return;
  TDataSet* d = g->DataSource()->DataSet();
  if (!d->Active()) return;

  FColumns.Clear();
  TDBGridEhSelection* sel = g->Selection();
  // Selected columns are taken in the order of the selection's list, with no test for visibility.
  if (type == SelectionColumns) {
    for (int i = 0; i < sel->Columns()->Count(); ++i) FColumns.Add(sel->Columns()->ColumnAt(i));
  } else if (type == SelectionRectangle) {
    // The rectangle's bounds index all columns, hidden ones included, so hidden ones are skipped
    // here: 1 to 4 with column 2 hidden exports 1, 3 and 4.
    const int left = sel->Rect()->GetLeftCol(), right = sel->Rect()->GetRightCol();
    for (int i = left; i <= right && i < g->Columns()->Count(); ++i)
      if (g->Columns()->ColumnAt(i)->Visible()) FColumns.Add(g->Columns()->ColumnAt(i));
  } else {
    for (int i = 0; i < g->VisibleColumns()->Count(); ++i) FColumns.Add(g->VisibleColumns()->ColumnAt(i));
  }
  ExportColumns = &FColumns;
  // One zeroed total for each exported column in each footer row: two footer rows over three
  // columns make six entries. A negative row count is taken as none.
  FooterTotals.assign(static_cast<std::size_t>(std::max(0, g->FooterRowCount()) * FColumns.Count()), Currency());

  {
    d->DisableControls();
    g->SaveTopPosition();
    // The position is restored before the controls are enabled, so the grid does not repaint at
    // the place where the walk ended. This also runs when a format throws.
    auto restore = ScopeExit([g, d] {
      g->RestoreTopPosition();
      d->EnableControls();
    });
    BeginDocument();
    if (g->Options().Contains(dgoTitles)) PutTitleRow(ExportColumns);
    auto row = [this] {
      // Sums and counts build up during the walk, so the footers written after it cover the
      // exported records and not the whole data set.
      AddRecordTotals();
      PutRecordRow(ExportColumns);
    };
    switch (type) {
      case SelectionRows:
        for (int i = 0; i < sel->Rows()->Count(); ++i) {
          d->GotoBookmark(sel->Rows()->BookmarkAt(i));
          row();
        }
        break;
      case SelectionRectangle: {
        // The bottom row is included: it is written first and compared afterwards. The end of the
        // data also ends the walk, should the bookmark never be met.
        const TBookmarkStr bottom = sel->Rect()->GetBottomRow();
        d->GotoBookmark(sel->Rect()->GetTopRow());
        while (!d->Eof()) {
          row();
          if (d->CompareBookmarks(d->GetBookmark(), bottom) == 0) break;
          d->Next();
        }
        break;
      }
      default:
        // Serves both a full export and selected columns, since a column selection covers all
        // records.
        for (d->First(); !d->Eof(); d->Next()) row();
        break;
    }
    for (int r = 0; r < g->FooterRowCount(); ++r) PutFooterRow(ExportColumns, r);
  }
  EndDocument();
}

void TDBGridEhExport::AddRecordTotals() {
  TDataSet* d = FGrid->DataSource()->DataSet();
  const int n = ExportColumns->Count();
  for (int r = 0; r < FGrid->FooterRowCount(); ++r)
    for (int i = 0; i < n; ++i) {
      TColumnEh* c = ExportColumns->ColumnAt(i);
      TColumnFooterEh* footer = c->FooterAt(r);
      TField* f = FooterField(d, c, footer);
      if (f == nullptr) continue;
      // Totals are stored footer row by footer row: with three columns, column 2 of footer row 1
      // is entry 2 + 1 * 3 = 5. OwnFooterText uses the same formula.
      Currency& total = FooterTotals[static_cast<std::size_t>(i + r * n)];
      // A null adds nothing to a sum, but a count goes up for each record whether the field is
      // null or not.
      if (footer->ValueType() == fvtSum && !f->IsNull()) total = CurrencyAddFloat(total, f->AsFloat());
      else if (footer->ValueType() == fvtCount) total += Currency::FromInt(1);
    }
}

// Fills the shared CellParams in layers: the column's own settings, then the grid's handler, then
// the column's handler, so that a later one can override an earlier one. Each call overwrites the
// result of the one before.
void TDBGridEhExport::FillCellParams(TColumnEh* Column, TFont* AFont) {
  AFont->Assign(Column->Font());
  // The image and the check state as the grid shows them (a check box may read its keys).
  Column->FillCellParams(CellParams);
  // Only a pointer is kept, so CellParams may be used no longer than the caller's font lives.
  CellParams.Font = AFont;
  TColor background = Column->Color();
  FGrid->GetCellParams(Column, AFont, background, CellParams.State);
  Column->FireGetCellParams(false, CellParams);
  // The export keeps the background of the grid's handler, not the column's.
  CellParams.Background = background;
}

void TDBGridEhExport::PutRecordRow(TColumnsEhList* Columns) {
  for (int i = 0; i < Columns->Count(); ++i) {
    // A new font for each cell keeps one cell's handler changes out of the next cell.
    TFont font;
    FillCellParams(Columns->ColumnAt(i), &font);
    PutDataCell(Columns->ColumnAt(i), CellParams);
  }
}

// Formats a total in the manner of its field: the display format wins, then the currency format,
// then the general one. ListIndex is the column's place among the exported columns, not in the
// grid. A count needs no field, while a sum over a missing field or another field type gives an
// empty text.
String TDBGridEhExport::OwnFooterText(TColumnEh* Column, int FooterNo, int ListIndex) {
  TColumnFooterEh* footer = Column->FooterAt(FooterNo);
  const Currency total = FooterTotals[static_cast<std::size_t>(ListIndex + FooterNo * ExportColumns->Count())];
  if (footer->ValueType() == fvtCount) return FloatToStr(total.ToDouble());
  TField* f = FooterField(FGrid->DataSource()->DataSet(), Column, footer);
  if (f == nullptr) return String();
  auto* numeric = dynamic_cast<TNumericField*>(f);
  const String format = numeric != nullptr ? numeric->DisplayFormat() : String();
  switch (f->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
      return format.empty() ? IntToStr(Round(total.ToDouble())) : FormatFloat(format, total.ToDouble());
    case ftFloat: case ftCurrency: {
      if (!format.empty()) return FormatFloat(format, total.ToDouble());
      auto* ff = dynamic_cast<TFloatField*>(f);
      // Fifteen digits stand in when the field is not a TFloatField and so has no precision to ask
      // for.
      const int precision = ff != nullptr ? ff->Precision() : 15;
      if (ff != nullptr && ff->GetCurrency())
        return FloatToStrF(total.ToDouble(), ffCurrency, precision, FormatSettings.CurrencyDecimals);
      return FloatToStrF(total.ToDouble(), ffGeneral, precision, 0);
    }
    case ftBCD: case ftFMTBcd: {
      if (!format.empty()) return FormatCurr(format, total);
      auto* bf = dynamic_cast<TBCDField*>(f);
      if (bf != nullptr && bf->GetCurrency()) return CurrToStrF(total, ffCurrency, FormatSettings.CurrencyDecimals);
      return CurrToStrF(total, ffGeneral, 0);
    }
    default:
      return String();
  }
}

void TDBGridEhExport::FooterCellParams(TColumnEh* Column, int FooterNo, TFont* AFont, TColor& Background,
                                       TAlignment& Alignment, String& Text) {
  TColumnFooterEh* footer = Column->FooterAt(FooterNo);
  AFont->Assign(footer->Font());
  Background = footer->Color();
  Alignment = footer->Alignment();
  // Totals are indexed by export position, while the grid's own calls below take the column's
  // index in the grid.
  const int listIndex = ExportColumns->IndexOf(Column);
  // Sums and counts come from the totals of this export; every other footer kind shows the grid's
  // own text.
  if (footer->ValueType() == fvtSum || footer->ValueType() == fvtCount)
    Text = OwnFooterText(Column, FooterNo, listIndex);
  else
    Text = FGrid->FooterCellText(Column->Index(), FooterNo);
  // Called last, so the grid's handler sees the finished values and can still change them.
  FGrid->GetFooterParams(Column->Index(), FooterNo, Column, AFont, Background, Alignment, TGridDrawStateEhs(), Text);
}

void TDBGridEhExport::PutFooterRow(TColumnsEhList* Columns, int FooterNo) {
  for (int i = 0; i < Columns->Count(); ++i) {
    TColumnEh* c = Columns->ColumnAt(i);
    TFont font;
    TColor background;
    TAlignment alignment;
    String text;
    FooterCellParams(c, FooterNo, &font, background, alignment, text);
    PutFooterCell(i, FooterNo, text, alignment, background, &font, c);
  }
}

// ---------------------------------------------------------------------------------------
// Text and CSV

void TDBGridEhExportAsText::ExportToStream(TStream* AStream, bool ExportAll) {
  // Reset for each run, so that an exporter used twice does not begin its second output with a
  // line break.
  AtFirstRow = true;
  TDBGridEhExport::ExportToStream(AStream, ExportAll);
}

void TDBGridEhExportAsText::StartRow() {
  // The break goes before each row except the first, so three rows get two breaks and the text
  // does not end with one.
  if (!AtFirstRow) Write("\r\n");
  AtFirstRow = false;
}

void TDBGridEhExportAsText::StartCell() {
  // Works like StartRow, one level down: the row methods set AtFirstCell before they let the base
  // class loop over the cells.
  if (!AtFirstCell) Write("\t");
  AtFirstCell = false;
}

void TDBGridEhExportAsText::PutTitleRow(TColumnsEhList* Columns) {
  StartRow();
  for (int i = 0; i < Columns->Count(); ++i) {
    Write(Columns->ColumnAt(i)->Title()->Caption());
    if (i < Columns->Count() - 1) Write("\t");
  }
}

void TDBGridEhExportAsText::PutRecordRow(TColumnsEhList* Columns) {
  StartRow();
  AtFirstCell = true;
  TDBGridEhExport::PutRecordRow(Columns);
}

void TDBGridEhExportAsText::PutFooterRow(TColumnsEhList* Columns, int FooterNo) {
  StartRow();
  AtFirstCell = true;
  TDBGridEhExport::PutFooterRow(Columns, FooterNo);
}

void TDBGridEhExportAsText::PutDataCell(TColumnEh*, TColCellParamsEh& Params) {
  StartCell();
  // Cells go through StartCell and CellText, the two methods CSV replaces, so CSV needs no cell
  // methods of its own.
  Write(CellText(Params.Text));
}

void TDBGridEhExportAsText::PutFooterCell(int, int, const String& Text, TAlignment, TColor, TFont*, TColumnEh*) {
  StartCell();
  Write(CellText(Text));
}

void TDBGridEhExportAsCSV::StartCell() {
  if (!AtFirstCell) Write(String(1, SeparatorChar));
  AtFirstCell = false;
}

// Every text is quoted and inner quotes are doubled, so a"b becomes "a""b" and a separator or line
// break inside a value does not split it.
String TDBGridEhExportAsCSV::CellText(const String& Text) { return AnsiQuotedStr(Text, '"'); }

void TDBGridEhExportAsCSV::PutTitleRow(TColumnsEhList* Columns) {
  StartRow();
  for (int i = 0; i < Columns->Count(); ++i) {
    Write(CellText(Columns->ColumnAt(i)->Title()->Caption()));
    if (i < Columns->Count() - 1) Write(String(1, SeparatorChar));
  }
}

// ---------------------------------------------------------------------------------------
// RTF

namespace {
// Text inside an RTF group: control characters escaped, everything beyond ASCII as a
// Unicode escape with a "?" for readers that do not know it.
String RtfText(const String& Text) {
  String out;
  // Goes by code points rather than UTF-8 bytes, since the escapes below need whole characters.
  for (char32_t c : Utf8ToUtf32(Text)) {
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      // The trailing space ends the control word and is not shown; without it, following letters
      // would be read as part of the word.
      out += "\\tab ";
    } else if (c == '\n') {
      // Only the line feed makes a break and the carriage return is dropped below, so a CR LF pair
      // gives one break instead of two.
      out += "\\line ";
    } else if (c == '\r') {
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c <= 0xFFFF) {
      // The RTF escape takes a signed 16-bit number: U+20AC is written as 8364, but U+FFFD, which
      // is 65533, as -3.
      out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(c))) + "?";
    } else {
      // Outside the basic plane: a surrogate pair.
      const std::uint32_t v = c - 0x10000;
      // For U+1F600, v is 0xF600, the high half is 0xD800 + 0x3D = 0xD83D and the low half is
      // 0xDC00 + 0x200 = 0xDE00, written as -10179 and -8704.
      const std::uint16_t hi = static_cast<std::uint16_t>(0xD800 + (v >> 10));
      const std::uint16_t lo = static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF));
      out += "\\u" + std::to_string(static_cast<std::int16_t>(hi)) + "?";
      out += "\\u" + std::to_string(static_cast<std::int16_t>(lo)) + "?";
    }
  }
  return out;
}

const char* AlignmentTag(TAlignment a) {
  switch (a) {
    case taRightJustify: return "\\qr";
    case taCenter: return "\\qc";
    default: return "\\ql";
  }
}
}  // namespace

void TDBGridEhExportAsRTF::ExportToStream(TStream* AStream, bool ExportAll) {
  // The body is written to memory first: the colour and font tables have to stand before it in the
  // document, but they are complete only once every cell has asked for its indexes.
  BodyCache = std::make_unique<TMemoryStream>();
  ColorTable = std::make_unique<TStringList>();
  FontTable = std::make_unique<TStringList>();
  auto free = ScopeExit([this] {
    BodyCache.reset();
    ColorTable.reset();
    FontTable.reset();
  });
  // Black must come first, because the cell borders name colour 0.
  ColorIndex(clBlack);
  ColorIndex(clWhite);
  ColorIndex(clBtnFace);
  TDBGridEhExport::ExportToStream(BodyCache.get(), ExportAll);
  // The base class has left Stream pointing at the memory body; from here on the output goes to
  // the caller's stream.
  Stream = AStream;
  EmitLine("{\\rtf0\\ansi");
  String colors = "{\\colortbl";
  for (int i = 0; i < ColorTable->Count(); ++i) {
    const String entry = ColorTable->Strings(i);
    // An entry is three fields of three characters, cut by position: "255  0128" gives red 255,
    // green 0 and blue 128.
    colors += "\\red" + Trim(entry.substr(0, 3)) + "\\green" + Trim(entry.substr(3, 3)) + "\\blue" +
              Trim(entry.substr(6, 3)) + ";";
  }
  Write(colors);
  EmitLine("}");
  String fonts = "{\\fonttbl";
  for (int i = 0; i < FontTable->Count(); ++i)
    fonts += "\\f" + IntToStr(i) + "\\fnil " + RtfText(FontTable->Strings(i)) + ";";
  Write(fonts);
  EmitLine("}");
  // Writing has left the position at the end, so it must go back to the start before the copy.
  BodyCache->SetPosition(0);
  Stream->CopyFrom(BodyCache.get(), BodyCache->Size());
  if (BodyCache->Size() == 0) Write("}");  // nothing exported: still a closed document
}

// Returns the colour's place in the table and adds it when new, so equal colours share one entry.
// System colours are resolved to real ones first. The fixed width of three characters per part is
// what ExportToStream relies on to split the entry.
int TDBGridEhExportAsRTF::ColorIndex(TColor Color) {
  const COLORREF rgb = ColorToRGB(Color);
  char entry[16];
  std::snprintf(entry, sizeof entry, "%3u%3u%3u", static_cast<unsigned>(rgb & 0xFF),
                static_cast<unsigned>((rgb >> 8) & 0xFF), static_cast<unsigned>((rgb >> 16) & 0xFF));
  int i = ColorTable->IndexOf(entry);
  if (i < 0) i = ColorTable->Add(entry);
  return i;
}

int TDBGridEhExportAsRTF::FontIndex(const String& Name) {
  int i = FontTable->IndexOf(Name);
  if (i < 0) i = FontTable->Add(Name);
  return i;
}

void TDBGridEhExportAsRTF::EmitText(TFont* AFont, const String& Text, TColor Background) {
  // RTF counts font sizes in half points, so 10 points become \fs20. Bold and the other styles
  // need no switching off, because EmitCell wraps the text in a group that ends with the cell.
  String s = "\\fs" + IntToStr(AFont->Size() * 2);
  if (AFont->Style().Contains(fsBold)) s += "\\b";
  if (AFont->Style().Contains(fsItalic)) s += "\\i";
  if (AFont->Style().Contains(fsStrikeOut)) s += "\\strike";
  if (AFont->Style().Contains(fsUnderline)) s += "\\ul";
  s += "\\f" + IntToStr(FontIndex(AFont->Name()));
  s += "\\cf" + IntToStr(ColorIndex(AFont->Color()));
  s += "\\cb" + IntToStr(ColorIndex(Background));
  // The space closes the last control word, so a text that begins with a digit is not read as part
  // of the colour number.
  s += " " + RtfText(Text);
  Write(s);
}

void TDBGridEhExportAsRTF::EmitCellBorders(bool Left, bool Top, bool Right, bool Bottom) {
  const std::pair<bool, const char*> sides[] = {
      {Left, "\\clbrdrl"}, {Top, "\\clbrdrt"}, {Bottom, "\\clbrdrb"}, {Right, "\\clbrdrr"}};
  for (auto [on, tag] : sides)
    if (on) {
      Write(String(tag) + "\\brdrs");
      EmitLine("\\brdrcf0");
    }
}

// These are twips, twentieths of a point: 24 is 1.2 points above and below the text.
String TDBGridEhExportAsRTF::Spacing() const { return Grid()->Flat() ? "12" : "24"; }

// The resolution the grid is drawn at: its own device context once it has one, else the
// screen's, which is what a window's context gets.
int TDBGridEhExportAsRTF::PixelsPerInch() const {
  int ppi = 0;
  TCanvas* canvas = Grid()->Canvas();
  if (canvas != nullptr && canvas->HandleAllocated()) {
    ppi = canvas->Handle()->GetDeviceCaps(LOGPIXELSX);
  } else if (HDC dc = GetDC(0)) {
    ppi = dc->GetDeviceCaps(LOGPIXELSX);
    ReleaseDC(0, dc);
  }
  // Callers divide by this value, so a missing device context must not leave it at zero.
  return ppi > 0 ? ppi : 96;
}

// Writes the row's definition, which RTF wants ahead of its cells, and takes one background for
// each column. It ends by opening a group that the caller has to close with \row} after the last
// cell.
void TDBGridEhExportAsRTF::EmitRowFrame(TColumnsEhList* Columns, const std::vector<TColor>& Backgrounds) {
  Write("\\trowd");
  EmitLine("\\trgaph40");
  Int64 right = 0;
  for (int i = 0; i < Columns->Count(); ++i) {
    EmitCellBorders(true, true, true, true);
    // Shading is given in hundredths of a percent, so 10000 fills the cell completely with the
    // pattern colour.
    Write("\\clshdng10000\\clcfpat" + IntToStr(ColorIndex(Backgrounds[static_cast<std::size_t>(i)])));
    // \cellx takes a cell's right edge measured from the row's start, not its width, so the widths
    // add up: columns of 96 and 48 pixels at 96 pixels per inch give 1440 and 2160 twips.
    right += static_cast<Int64>(static_cast<double>(Columns->ColumnAt(i)->Width()) / PixelsPerInch() * 1440);
    EmitLine("\\cellx" + IntToStr(right));
  }
  EmitLine("{\\trrh0");
}

void TDBGridEhExportAsRTF::EmitCell(TAlignment Alignment, const String& Spacing, TFont* AFont, const String& Text,
                                    TColor Background) {
  // Opens the group that holds this cell's alignment and font settings; the \cell} below ends both
  // the cell and the group.
  Write(String("\\pard\\intbl{") + AlignmentTag(Alignment) + "\\sb" + Spacing + "\\sa" + Spacing);
  EmitText(AFont, Text, Background);
  EmitLine("\\cell}");
}

void TDBGridEhExportAsRTF::PutRecordRow(TColumnsEhList* Columns) {
  // The frame needs every background before the first cell is written, so the parameters are
  // worked out here and again by the base class. The grid's and the column's handlers therefore
  // run twice for each cell.
  std::vector<TColor> backgrounds;
  for (int i = 0; i < Columns->Count(); ++i) {
    TFont font;
    FillCellParams(Columns->ColumnAt(i), &font);
    backgrounds.push_back(CellParams.Background);
  }
  EmitRowFrame(Columns, backgrounds);
  TDBGridEhExport::PutRecordRow(Columns);
  EmitLine("\\pard\\intbl\\row}");
}

void TDBGridEhExportAsRTF::PutDataCell(TColumnEh*, TColCellParamsEh& Params) {
  EmitCell(Params.Alignment, Spacing(), Params.Font, Params.Text, Params.Background);
}

void TDBGridEhExportAsRTF::PutFooterRow(TColumnsEhList* Columns, int FooterNo) {
  // As with record rows, the backgrounds are collected in a first pass and the footer parameters
  // are computed again when the cells are written.
  std::vector<TColor> backgrounds;
  for (int i = 0; i < Columns->Count(); ++i) {
    TFont font;
    TColor background;
    TAlignment alignment;
    String text;
    FooterCellParams(Columns->ColumnAt(i), FooterNo, &font, background, alignment, text);
    backgrounds.push_back(background);
  }
  EmitRowFrame(Columns, backgrounds);
  TDBGridEhExport::PutFooterRow(Columns, FooterNo);
  EmitLine("\\pard\\intbl\\row}");
}

void TDBGridEhExportAsRTF::PutFooterCell(int, int, const String& Text, TAlignment Alignment, TColor Background,
                                         TFont* AFont, TColumnEh*) {
  EmitCell(Alignment, Spacing(), AFont, Text, Background);
}

void TDBGridEhExportAsRTF::PutTitleRow(TColumnsEhList* Columns) {
  TCustomDBGridEh* g = Grid();
  if (!g->UseMultiTitle()) {
    std::vector<TColor> backgrounds;
    for (int i = 0; i < Columns->Count(); ++i) backgrounds.push_back(Columns->ColumnAt(i)->Title()->Color());
    EmitRowFrame(Columns, backgrounds);
    for (int i = 0; i < Columns->Count(); ++i) {
      TColumnTitleEh* t = Columns->ColumnAt(i)->Title();
      EmitCell(t->Alignment(), Spacing(), t->Font(), t->Caption(), t->Color());
    }
    EmitLine("\\pard\\intbl\\row}");
    return;
  }
  // Multi-level titles: the grid's title tree. Level 0 holds each column's leaf; a pass
  // moves the columns whose accumulated height is the smallest up to their parent, so the
  // levels line up by height, and a node that stays on a level spans downwards.
  const int n = Columns->Count();
  std::vector<THeadTreeNode*> current(static_cast<std::size_t>(n));
  std::vector<int> accumulated(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // A column may have no leaf in the title tree; it then stays null on every level and shows its
    // own caption.
    THeadTreeNode* leaf = g->TitleLeaf(Columns->ColumnAt(i)->Index());
    current[static_cast<std::size_t>(i)] = leaf;
    accumulated[static_cast<std::size_t>(i)] = leaf != nullptr ? leaf->Height : 0;
  }
  std::vector<std::vector<THeadTreeNode*>> levels{current};
  const THeadTreeNode* root = g->HeadTree();
  // Take A of height 20 under P of height 20, beside B of height 40, with P and B at the top. The
  // first pass finds 20 as the smallest and moves A up to P, making 40. The second finds 40 for
  // both and nothing left to climb to. The levels are {A, B} and {P, B}, so B spans two rows.
  for (;;) {
    int smallest = INT_MAX;
    for (int i = 0; i < n; ++i)
      if (current[static_cast<std::size_t>(i)] != nullptr)
        smallest = std::min(smallest, accumulated[static_cast<std::size_t>(i)]);
    bool moved = false;
    for (int i = 0; i < n; ++i) {
      THeadTreeNode*& node = current[static_cast<std::size_t>(i)];
      if (node == nullptr || accumulated[static_cast<std::size_t>(i)] != smallest) continue;
      THeadTreeNode* parent = node->Host;
      // The root only holds the tree together and is no title, so a node directly below it stays
      // where it is.
      if (parent == nullptr || parent == root) continue;
      node = parent;
      accumulated[static_cast<std::size_t>(i)] += parent->Height;
      moved = true;
    }
    if (!moved) break;
    levels.push_back(current);
  }
  const int depth = static_cast<int>(levels.size());
  auto nodeAt = [&](int i, int level) { return levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)]; };
  auto textAt = [&](int i, int level) {
    const THeadTreeNode* node = nodeAt(i, level);
    return node != nullptr ? node->Text : Columns->ColumnAt(i)->Title()->Caption();
  };
  // A column without a node is a block of its own on every level.
  auto same = [&](int i, int level, int j, int otherLevel) {
    const THeadTreeNode* a = nodeAt(i, level);
    return a != nullptr ? a == nodeAt(j, otherLevel) : i == j;
  };
  const double ppi = PixelsPerInch();
  // The title rows have their own spacing, from the title tree's margin.
  const String upperSpacing =
      IntToStr(std::abs(static_cast<Int64>(g->TitleTreeMargin() / 2.0 / ppi * 1440 - 20)));
  // Level 0 is the leaves, so the topmost titles are written first by counting down; "above" in
  // this loop means level + 1.
  for (int level = depth - 1; level >= 0; --level) {
    Write("\\trowd");
    EmitLine("\\trgaph40");
    Int64 right = 0;
    for (int i = 0; i < n; ++i) {
      const bool sameLeft = i > 0 && same(i, level, i - 1, level);
      const bool sameRight = i < n - 1 && same(i, level, i + 1, level);
      const bool sameAbove = level < depth - 1 && same(i, level, i, level + 1);
      const bool sameBelow = level > 0 && same(i, level, i, level - 1);
      // Leaving out the borders inside a block makes its separate table cells look like one merged
      // cell.
      EmitCellBorders(!sameLeft, !sameAbove, !sameRight, !sameBelow);
      const TColor shade = level == 0 ? Columns->ColumnAt(i)->Title()->Color() : g->FixedColor();
      Write("\\clshdng10000\\clcfpat" + IntToStr(ColorIndex(shade)));
      // Must add up the same way as in EmitRowFrame, or the title edges would not line up with
      // those of the record rows.
      right += static_cast<Int64>(static_cast<double>(Columns->ColumnAt(i)->Width()) / ppi * 1440);
      EmitLine("\\cellx" + IntToStr(right));
    }
    EmitLine("{\\trrh0");
    for (int i = 0; i < n; ++i) {
      // A cell inside a block (right of its first column or below its top level) is empty.
      const bool covered = (i > 0 && same(i, level, i - 1, level)) || (level < depth - 1 && same(i, level, i, level + 1));
      const String text = covered ? String() : textAt(i, level);
      if (level == 0) {
        TColumnTitleEh* t = Columns->ColumnAt(i)->Title();
        EmitCell(taCenter, upperSpacing, t->Font(), text, t->Color());
      } else {
        EmitCell(taCenter, covered ? String("0") : upperSpacing, g->TitleFont(), text, g->FixedColor());
      }
    }
    EmitLine("\\pard\\intbl\\row}");
  }
}

// Closes the document group that ExportToStream opens with \rtf0; the brace arrives there as the
// end of the cached body.
void TDBGridEhExportAsRTF::EndDocument() { Write("}"); }

// ---------------------------------------------------------------------------------------
// Interchange format

namespace {
void WriteByte(TStream* s, std::uint8_t b) { s->WriteBuffer(&b, 1); }
// Writes the lowest byte first on any machine, so 258 becomes 02 01 00 00; the importer puts the
// bytes together in the same order.
void WriteInt32(TStream* s, std::int32_t v) {
  std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  s->WriteBuffer(b, 4);
}
// Copies the bits into an integer to write them low byte first, just as WriteInt32 does; ReadValue
// reverses it exactly, so no digits are lost.
void WriteDouble(TStream* s, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  s->WriteBuffer(b, 8);
}
// A tag, a four-byte length and then the bytes: "ab" with tag 5 is 05 02 00 00 00 61 62. An empty
// text is only the tag and a zero length.
void WriteBytes(TStream* s, std::uint8_t tag, const String& bytes) {
  WriteByte(s, tag);
  WriteInt32(s, static_cast<std::int32_t>(bytes.size()));
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}
}  // namespace

void TDBGridEhExportAsVCLDBIF::BeginDocument() {
  // The 7 signature bytes, one byte and the four-byte column count make the 12 bytes that
  // ReadHeader reads in one go. A flag and a zero-terminated name follow for each column.
  Stream->WriteBuffer("VCLDBIF", 7);
  WriteByte(Stream, 1);
  WriteInt32(Stream, ExportColumns->Count());
  for (int i = 0; i < ExportColumns->Count(); ++i) {
    WriteByte(Stream, ExportColumns->ColumnAt(i)->Visible() ? 1 : 0);
    WriteByte(Stream, 0);  // the name, always empty
  }
}

// Tag 0 stands where the next value's tag would be, and makes the importer set EndOfData.
void TDBGridEhExportAsVCLDBIF::EndDocument() { WriteByte(Stream, 0); }

// Writes exactly one tagged value per cell, since the importer finds columns only by counting
// values. Tag 1 means no value and leaves the target cell alone, whereas tag 2 is a null that is
// assigned. A lookup column writes its key, not the text it shows.
void TDBGridEhExportAsVCLDBIF::PutDataCell(TColumnEh* Column, TColCellParamsEh&) {
  TField* f = ValueField(Grid()->DataSource()->DataSet(), Column);
  if (f == nullptr) return WriteByte(Stream, 1);
  if (f->IsNull()) return WriteByte(Stream, 2);
  switch (f->DataType()) {
    // Large integers travel as text, because tag 3 has room for only 32 bits.
    case ftString: case ftBoolean: case ftMemo: case ftFixedChar: case ftLargeint: case ftOraClob: case ftGuid:
      return WriteBytes(Stream, 5, f->AsString());
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
      WriteByte(Stream, 3);
      return WriteInt32(Stream, f->AsInteger());
    // Dates and times share the tag of the numbers and travel as their floating-point value.
    case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
    case ftFMTBcd:
      WriteByte(Stream, 4);
      return WriteDouble(Stream, f->AsFloat());
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftWideString: case ftOraBlob:
      return WriteBytes(Stream, 6, f->AsString());
    // A type that cannot be carried still takes its place in the row, so the columns after it do
    // not shift.
    default:
      return WriteByte(Stream, 1);
  }
}

// ---------------------------------------------------------------------------------------
// Importing

void ImportGridFromStream(TClass ImporterClass, TCustomDBGridEh* Grid, TStream* Stream, bool ImportAll) {
  std::unique_ptr<TDBGridEhImport> i(CreateAs<TDBGridEhImport>(ImporterClass));
  i->SetGrid(Grid);
  i->ImportFromStream(Stream, ImportAll);
}

void TDBGridEhImport::ImportFromFile(const String& FileName, bool ImportAll) {
  TFileStream file(FileName, fmOpenRead);
  ImportFromStream(&file, ImportAll);
}

void TDBGridEhImport::ReadRecordRow(TColumnsEhList* Columns) {
  for (int i = 0; i < Columns->Count(); ++i) ReadCell(Columns->ColumnAt(i));
}

void TDBGridEhImport::InsertRecords(bool AppendMode) {
  TDataSet* d = FGrid->DataSource()->DataSet();
  // The loop ends only when a read sets EndOfData, so ReadRecordRow has to consume some input on
  // each call.
  while (!EndOfData) {
    if (AppendMode) d->Append();
    else d->Insert();
    ReadRecordRow(ImportColumns);
    d->Post();
    // The posted record is current, so stepping past it makes the next Insert land behind it and
    // keeps the rows in the stream's order.
    if (!AppendMode) d->Next();
  }
}

void TDBGridEhImport::ImportFromStream(TStream* AStream, bool ImportAll) {
  Stream = AStream;
  EndOfData = false;
  TCustomDBGridEh* g = FGrid;
  if (!g->HasDataSet()) return;
  TDataSet* d = g->DataSource()->DataSet();
  if (!d->Active()) return;
  if (ImportAll) {
    g->Selection()->Clear();
    d->First();
    if (g->VisibleColumns()->Count() > 0) g->SelectDataColumn(g->VisibleColumns()->ColumnAt(0)->Index());
  }
  bool appendMode = d->Eof();
  // Read before anything moves: when the user is already inserting a record, the import adds
  // records instead of overwriting existing ones.
  bool insertMode = d->State() == dsInsert;
  if (!insertMode) g->SaveTopPosition();
  d->DisableControls();
  {
    // insertMode is captured by reference because the append step below may still set it; the view
    // then stays with the new records instead of going back.
    auto restore = ScopeExit([g, d, &insertMode] {
      if (!insertMode) g->RestoreTopPosition();
      d->EnableControls();
    });
    TDBGridEhSelection* sel = g->Selection();
    FColumns.Clear();
    const TDBGridEhSelectionType type = ImportAll ? SelectionAll : sel->SelectionType();
    switch (type) {
      case SelectionNone: {
        // Without a selection the import starts at the current cell and takes the visible columns
        // from there on.
        const int current = std::max(0, g->SelectedIndex());
        for (int i = 0; i < g->VisibleColumns()->Count(); ++i)
          if (g->VisibleColumns()->ColumnAt(i)->Index() >= current) FColumns.Add(g->VisibleColumns()->ColumnAt(i));
        break;
      }
      case SelectionRectangle: {
        const int left = sel->Rect()->GetLeftCol(), right = sel->Rect()->GetRightCol();
        for (int i = left; i <= right && i < g->Columns()->Count(); ++i)
          if (g->Columns()->ColumnAt(i)->Visible()) FColumns.Add(g->Columns()->ColumnAt(i));
        break;
      }
      case SelectionColumns:
        for (int i = 0; i < sel->Columns()->Count(); ++i) FColumns.Add(sel->Columns()->ColumnAt(i));
        break;
      default:
        for (int i = 0; i < g->VisibleColumns()->Count(); ++i) FColumns.Add(g->VisibleColumns()->ColumnAt(i));
        break;
    }
    ImportColumns = &FColumns;
    // Reads one step ahead: afterwards the first character or value is already waiting, and
    // EndOfData is set if there is none. The loops below depend on that.
    ReadHeader();
    if (insertMode) {
      InsertRecords(appendMode);
    } else {
      switch (type) {
        case SelectionNone:
          g->RestoreTopPosition();
          // Overwrites records from the current one downwards; what remains is appended if the
          // grid allows it. Five rows pasted at the third of five records overwrite three and
          // append two.
          while (!d->Eof() && !EndOfData) {
            ReadRecordRow(ImportColumns);
            d->Next();
          }
          if (!EndOfData && g->AllowedOperations().Contains(aoAppendEh)) {
            insertMode = true;
            appendMode = true;
            InsertRecords(true);
          }
          break;
        case SelectionRows:
          for (int i = 0; i < sel->Rows()->Count() && !EndOfData; ++i) {
            d->GotoBookmark(sel->Rows()->BookmarkAt(i));
            ReadRecordRow(ImportColumns);
          }
          break;
        case SelectionRectangle: {
          const TBookmarkStr bottom = sel->Rect()->GetBottomRow();
          d->GotoBookmark(sel->Rect()->GetTopRow());
          while (!d->Eof() && !EndOfData) {
            ReadRecordRow(ImportColumns);
            // Compared after the record has been filled, so the bottom row of the rectangle is
            // included.
            if (d->CompareBookmarks(d->GetBookmark(), bottom) == 0) break;
            d->Next();
          }
          break;
        }
        default:
          for (d->First(); !d->Eof() && !EndOfData; d->Next()) ReadRecordRow(ImportColumns);
          break;
      }
      // Moving to another record posts the pending edit, but nothing moves on after the last
      // record, so it is posted here.
      if (d->State() == dsEdit) d->Post();
    }
  }
  ReadTrailer();
}

// Puts one value into the column's field, or into the key field behind a lookup cell. AsText tells
// a pasted display text, which may have to be translated into a key, from a copied field value
// that is stored as it is. A cell that cannot be changed is skipped without a message.
void TDBGridEhImport::AssignValue(TColumnEh* Column, const Variant& Value, bool AsText) {
  if (Column == nullptr || !Column->CanModify(false)) return;
  TDataSet* d = FGrid->DataSource()->DataSet();
  TField* shown = Column->BoundField();
  // A lookup cell's value goes into its key fields. A copied value is one field's, so a key of
  // several fields is taken only from a pasted name.
  const TLookupKeyEh target = TLookupKeyEh::OfCell(shown);
  if (!target.Complete() || (!AsText && target.Fields().size() != 1) || !d->CanModify()) return;
  TField* f = target.Fields().front();
  try {
    if (d->State() == dsBrowse) d->Edit();
    // Edit may leave the data set in another state, in which case the value is dropped.
    if (d->State() != dsEdit && d->State() != dsInsert) return;
    if (!AsText) {
      f->SetAsVariant(Value);
      return;
    }
    const String text = VarToStr(Value);
    if (shown->FieldKind() == fkLookup) {
      TDataSet* lookup = shown->LookupDataSet();
      // The shown text is matched from its start and without regard to case, so "ber" takes the
      // first entry beginning with it. When nothing matches, the key keeps its old value.
      if (lookup != nullptr &&
          lookup->Locate(shown->LookupResultField(), Variant(text), TLocateOptions{loCaseInsensitive, loPartialKey}))
        if (const TLookupKeyEh found = TLookupKeyEh::OfList(shown, lookup); found.Complete())
          target.SetValue(found.Value());
    } else if (Column->HasPickList() && Column->KeyList()->Count() > 0) {
      const int i = Column->PickList()->IndexOf(text);
      // Text that is not in the pick list clears the field. Otherwise the key at the same position
      // is stored, and an entry that has no key leaves the field unchanged.
      if (i < 0) f->Clear();
      else if (i < Column->KeyList()->Count()) f->SetAsString(Column->KeyList()->Strings(i));
    } else {
      f->SetAsString(text);
    }
  } catch (const EAbort&) {
    // An abort is a request to stop, not a bad value, so it passes on without the question below.
    throw;
  } catch (const Exception& e) {
    if (IgnoreAllErrors) return;
    // Yes skips this value and goes on, All also silences later errors of the run, and No aborts
    // the import.
    const TModalResult r =
        MessageDlg(LoadResString(&SErrorDuringInsertValue) + "\n" + e.Message() + "\n\n" + LoadResString(&SIgnoreError),
                   mtError, TMsgDlgButtons{mbYes, mbNo, mbAll});
    if (r == mrNo) throw EAbort();
    if (r == mrAll) IgnoreAllErrors = true;
  }
}

// --- text ---

void TDBGridEhImportAsText::ImportFromStream(TStream* AStream, bool ImportAll) {
  // An earlier run may have ended with errors silenced, so each import starts by asking again.
  IgnoreAllErrors = false;
  TDBGridEhImport::ImportFromStream(AStream, ImportAll);
}

// Reads one character and classifies it in LastState: 0 is text, held in LastChar, 1 a tab, 2 a
// line end and 3 the end of the stream. A carriage return must be followed by a line feed, or the
// text is rejected; a line feed alone counts as text.
void TDBGridEhImportAsText::ReadState() {
  char c;
  if (Stream->Read(&c, 1) != 1) {
    LastState = 3;
    EndOfData = true;
    return;
  }
  LastChar = c;
  if (c == '\t') {
    LastState = 1;
  } else if (c == '\r') {
    char n;
    if (Stream->Read(&n, 1) != 1 || n != '\n')
      throw Exception("TDBGridEhImportAsText.CheckState: " + LoadResString(&SInvalidTextFormat));
    LastState = 2;
  } else {
    LastState = 0;
  }
}

void TDBGridEhImportAsText::ReadText() {
  // The first character of the cell was already read by the ReadState call before, so the text
  // starts with it.
  LastText = String(1, LastChar);
  for (;;) {
    ReadState();
    if (LastState != 0) break;
    LastText += LastChar;
  }
  if (LastState == 1) ReadState();  // a TAB ends the cell: look at what follows it
}

void TDBGridEhImportAsText::ReadHeader() { ReadState(); }

// Reads one line, with the state of its first character already known. For "a", a tab, "b" and a
// line end, ReadText takes "a", swallows the tab and stops at "b"; the loop then takes "b" and
// stops at state 2. A tab met where a cell should begin means an empty cell.
void TDBGridEhImportAsText::ReadRecordRow(TColumnsEhList* Columns) {
  if (LastState == 3) return;
  int next = 0;
  if (LastState == 0) {
    ReadText();
    if (Columns->Count() > 0) ReadCell(Columns->ColumnAt(0));
    next = 1;
  }
  while (LastState == 0 || LastState == 1) {
    if (LastState == 1) {
      LastText.clear();
      ReadState();
    } else {
      ReadText();
    }
    // Cells beyond the last column are still read, so that the line is used up, but they are not
    // stored.
    if (next < Columns->Count()) ReadCell(Columns->ColumnAt(next));
    ++next;
  }
  if (LastState == 2) ReadState();  // the first character of the next line
}

void TDBGridEhImportAsText::ReadCell(TColumnEh* Column) {
  TField* f = Column->BoundField();
  // A lookup column without key fields has nowhere to store a value.
  if (f != nullptr && f->FieldKind() == fkLookup && f->KeyFields().empty()) return;
  AssignValue(Column, Variant(LastText), true);
}

// --- interchange ---

void TDBGridEhImportAsVCLDBIF::ImportFromStream(TStream* AStream, bool ImportAll) {
  IgnoreAllErrors = false;
  FNamesPresent = false;
  FColumnNames = std::make_unique<TStringList>();
  TDBGridEhImport::ImportFromStream(AStream, ImportAll);
}

void TDBGridEhImportAsVCLDBIF::FormatError() {
  throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: " + LoadResString(&SInvalidVCLDBIFFormat));
}

void TDBGridEhImportAsVCLDBIF::ReadExact(void* Buffer, Int64 Count) {
  // A short read means a cut-off stream and is reported as a format error; a count of zero reads
  // nothing.
  if (Count > 0 && Stream->Read(Buffer, Count) != Count) FormatError();
}

void TDBGridEhImportAsVCLDBIF::ReadHeader() {
  std::uint8_t header[12];
  ReadExact(header, 12);
  if (std::memcmp(header, "VCLDBIF", 7) != 0) FormatError();
  // The count is stored low byte first, so 02 00 00 00 is 2. The top byte is widened to unsigned
  // before the shift because it could reach the sign bit.
  FColumnCount = static_cast<std::int32_t>(header[8] | (header[9] << 8) | (header[10] << 16) |
                                           (static_cast<std::uint32_t>(header[11]) << 24));
  if (FColumnCount < 0) FormatError();
  for (int i = 0; i < FColumnCount; ++i) {
    std::uint8_t flag;
    ReadExact(&flag, 1);
    String name;
    for (;;) {
      char c;
      ReadExact(&c, 1);
      if (c == 0) break;
      name += c;
    }
    if (!name.empty()) FNamesPresent = true;
    // The object slot carries the visible flag as a plain number, so it must never be used as a
    // pointer.
    FColumnNames->AddObject(name, reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(flag)));
  }
  ReadValue();
  // Values without a column: no record would ever take one, and pasting would append empty
  // records without end.
  if (FColumnCount == 0 && !EndOfData) FormatError();
}

// Loads the next value into CurrentValue, one step ahead of the cell that will take it. After the
// end tag further calls do nothing.
void TDBGridEhImportAsVCLDBIF::ReadValue() {
  if (EndOfData) return;
  std::uint8_t tag;
  ReadExact(&tag, 1);
  // Starts out empty, which ReadCell takes as "leave the cell alone"; this is different from the
  // Null that tag 2 stores.
  CurrentValue = Variant();
  auto int32 = [this] {
    std::uint8_t b[4];
    ReadExact(b, 4);
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
  };
  switch (tag) {
    case 0: EndOfData = true; break;
    case 1: break;
    case 2: CurrentValue = Null(); break;
    case 3: CurrentValue = Variant(int32()); break;
    case 4: {
      std::uint8_t b[8];
      ReadExact(b, 8);
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(b[i]) << (8 * i);
      double v;
      std::memcpy(&v, &bits, 8);
      CurrentValue = Variant(v);
      break;
    }
    case 5:
    case 6: {
      const std::int32_t length = int32();
      // The length is trusted only as far as the stream reaches.
      if (length < 0 || length > Stream->Size() - Stream->Position()) FormatError();
      String bytes(static_cast<std::size_t>(length), '\0');
      ReadExact(bytes.data(), length);
      CurrentValue = Variant(bytes);
      break;
    }
    default: break;
  }
}

void TDBGridEhImportAsVCLDBIF::ReadRecordRow(TColumnsEhList* Columns) {
  // Counts by the stream's columns, not the grid's: with three in the stream and two in the grid,
  // the third value is read and dropped, so the next record starts at the right place.
  for (int i = 0; i < FColumnCount && !EndOfData; ++i) ReadCell(i < Columns->Count() ? Columns->ColumnAt(i) : nullptr);
}

void TDBGridEhImportAsVCLDBIF::ReadCell(TColumnEh* Column) {
  if (!CurrentValue.IsEmpty() && Column != nullptr) AssignValue(Column, CurrentValue, false);
  // Reading on straight after the assignment means that EndOfData is already set once the last
  // record is filled, so InsertRecords does not add an empty record behind it.
  ReadValue();
}
