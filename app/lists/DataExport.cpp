/*
 * Turns the records of a data set into a file in one of three forms. Each writer puts out the
 * headings and then hands ForEachRecord a callback that reads the columns' fields, so the values
 * are those of the record the data set stands on at that moment. The text writers open their file
 * before the walk and test the stream once after it; the workbook is filled cell by cell and saved
 * last.
 */
#include "app/lists/DataExport.h"

#include <cmath>
#include <fstream>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/Spreadsheet.h"

// Going byte by byte leaves UTF-8 text intact, since its multi-byte characters contain no ASCII
// bytes.
String HtmlText(const String& Text) {
  String out;
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// With a comma as separator, 5" x 3 becomes "5"" x 3", while a value whose only special character
// is a tab stays unquoted.
String DelimitedValue(const String& Text, char Separator) {
  if (Text.find_first_of(String(1, Separator) + "\"\r\n") == String::npos) return Text;
  String out = "\"";
  for (char c : Text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

int ForEachRecord(const TExportRows& Rows, const std::function<void(int Index)>& Row) {
  TDataSet* DataSet = Rows.DataSet;
  TBookmark mark = DataSet->GetBookmark();
  DataSet->DisableControls();
  int count = 0;
  try {
    if (Rows.Order) {
      for (int recNo : *Rows.Order) {
        // The order holds record numbers of the data set; Row gets the running index from 0
        // instead, so that output rows stay consecutive.
        DataSet->SetRecNo(recNo);
        Row(count++);
      }
    } else {
      DataSet->First();
      while (!DataSet->Eof()) {
        Row(count++);
        DataSet->Next();
      }
    }
  } catch (...) {
    // The position is restored before the controls are enabled, so attached controls don't follow
    // the walk. An empty bookmark means there is no record to go back to.
    if (!mark.empty()) DataSet->GotoBookmark(mark);
    DataSet->EnableControls();
    throw;
  }
  if (!mark.empty()) DataSet->GotoBookmark(mark);
  DataSet->EnableControls();
  return count;
}

namespace {
std::ofstream OpenOutput(const String& FileName) {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) throw Exception("无法写入文件: " + FileName);
  return out;
}
void Check(std::ofstream& Out, const String& FileName) {
  // Output is buffered, so a failed write may show only after the flush. A stream keeps its error
  // state, which lets this one test cover the earlier writes too.
  Out.flush();
  if (!Out) throw Exception("无法写入文件: " + FileName);
}
}  // namespace

int WriteHtmlTable(const String& FileName, const TExportRows& Rows, const std::vector<TExportColumn>& Columns) {
  std::ofstream out = OpenOutput(FileName);
  out << "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
         "<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n";
  for (const TExportColumn& c : Columns) out << "<td nowrap>" << HtmlText(c.Heading) << "&nbsp;</td>\r\n";
  out << "</tr>\r\n";
  int count = ForEachRecord(Rows, [&](int) {
    out << "<tr>\r\n";
    for (const TExportColumn& c : Columns) out << "<td nowrap>" << HtmlText(c.Field->AsString()) << "&nbsp;</td>\r\n";
    out << "</tr>\r\n";
  });
  out << "</table>\r\n</body>\r\n</html>\r\n";
  Check(out, FileName);
  return count;
}

int WriteDelimitedText(const String& FileName, const TExportRows& Rows, const std::vector<TExportColumn>& Columns,
                       char Separator) {
  std::ofstream out = OpenOutput(FileName);
  out << "\xEF\xBB\xBF";  // the UTF-8 byte-order mark
  for (const TExportColumn& c : Columns) out << DelimitedValue(c.Heading, Separator) << Separator;
  out << "\r\n";
  int count = ForEachRecord(Rows, [&](int) {
    for (const TExportColumn& c : Columns) out << DelimitedValue(c.Field->AsString(), Separator) << Separator;
    out << "\r\n";
  });
  Check(out, FileName);
  return count;
}

namespace {
// The number format of a field's value (not Null) in a workbook; empty: the field's text.
String NumberFormatOf(TField* Field) {
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return "0";
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return "#,##0.00";
    case ftDate: return "yyyy-mm-dd";
    case ftTime: return "hh:mm:ss";
    case ftDateTime:
    case ftTimeStamp: {
      const TDateTime value = Field->AsDateTime();
      // A TDateTime counts days, with the time as the fraction: 45000.0 is midnight and gets the
      // date alone, 45000.5 is noon and gets the time as well.
      return value == std::floor(value) ? "yyyy-mm-dd" : "yyyy-mm-dd hh:mm:ss";
    }
    default: return String();
  }
}

bool IsDateFormat(const String& Format) { return Format.find('y') != String::npos || Format.find('h') != String::npos; }
}  // namespace

int WriteWorkbook(const String& FileName, const TExportRows& Rows, const std::vector<TExportColumn>& Columns) {
  TSpreadsheetWorkbook book;
  TSpreadsheetWorksheet* sheet = book.Worksheets(1);
  for (std::size_t c = 0; c < Columns.size(); ++c) sheet->SetValue(int(c) + 1, 1, Columns[c].Heading);
  int count = ForEachRecord(Rows, [&](int k) {
    for (std::size_t c = 0; c < Columns.size(); ++c) {
      // Cells count from 1 and row 1 holds the headings, so record index 0 goes to row 2 and index
      // 9 to row 11.
      const int col = int(c) + 1, row = k + 2;
      TField* field = Columns[c].Field;
      if (field->IsNull()) continue;
      const String format = NumberFormatOf(field);
      if (format.empty()) {
        sheet->SetValue(col, row, field->AsString());
        continue;
      }
      sheet->SetNumber(col, row, IsDateFormat(format) ? field->AsDateTime() : field->AsFloat(), format);
    }
  });
  book.SaveAs(FileName);
  return count;
}
