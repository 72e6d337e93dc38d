// Writing the rows of a data set to a file: an HTML table, delimited text (tab or comma)
// or a spreadsheet workbook, a heading row first, then every record from the first to
// the last, or the records in the order a list shows them. The data set is left on the record where it was and its controls enabled
// again, whatever happens. Texts are written so that they cannot break the file: HTML
// markup characters are escaped, and a delimited value holding the separator, a quote or
// a line break is quoted with its quotes doubled.
//
// The files are UTF-8. The HTML page declares it; the delimited text starts with the
// UTF-8 byte-order mark, by which spreadsheet programs on a Chinese desktop recognise it
// instead of reading it in the local code page (a GB18030 file would need that code page
// on every desktop that opens it, and could not be told from one in another code page).
#pragma once

#include <functional>
#include <vector>

#include "app/data/RecordOrder.h"
#include "platform/rtl/Types.h"

class TDataSet;
class TField;

// The records to write: a data set in its own order, or in the order (and with the rows)
// that a list shows.
struct TExportRows {
  TExportRows(TDataSet* ADataSet, TRecordOrder AOrder = std::nullopt) : DataSet(ADataSet), Order(std::move(AOrder)) {}
  TDataSet* DataSet;
  TRecordOrder Order;
};

struct TExportColumn {
  String Heading;
  TField* Field;
};

// Both answer the number of records written; file errors raise. The HTML page's title
// stays empty.
int WriteHtmlTable(const String& FileName, const TExportRows& Rows, const std::vector<TExportColumn>& Columns);
int WriteDelimitedText(const String& FileName, const TExportRows& Rows, const std::vector<TExportColumn>& Columns,
                       char Separator);

// An .xlsx workbook: numbers, money and dates go into cells as numbers with a number
// format (whole numbers "0", money "#,##0.00", dates "yyyy-mm-dd", times "hh:mm:ss"),
// texts as texts, Null as an empty cell.
int WriteWorkbook(const String& FileName, const TExportRows& Rows, const std::vector<TExportColumn>& Columns);

String HtmlText(const String& Text);
String DelimitedValue(const String& Text, char Separator);

// Walks the records (every record of the data set from the first, or those of the order),
// calling Row on each, then puts the data set back on its record with its controls
// enabled; answers the number of records.
int ForEachRecord(const TExportRows& Rows, const std::function<void(int Index)>& Row);
