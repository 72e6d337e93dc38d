// Writing the rows of a data set to a file: an HTML table, or delimited text (tab or
// comma), a heading line first, then every record from the first to the last. The data
// set is left on the record where it was and its controls enabled again, whatever
// happens. Texts are written so that they cannot break the file: HTML markup characters
// are escaped, and a delimited value holding the separator, a quote or a line break is
// quoted with its quotes doubled.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Types.h"

class TDataSet;
class TField;

struct TExportColumn {
  String Heading;
  TField* Field;
};

// Both answer the number of records written; file errors raise.
int WriteHtmlTable(const String& FileName, TDataSet* DataSet, const std::vector<TExportColumn>& Columns);
int WriteDelimitedText(const String& FileName, TDataSet* DataSet, const std::vector<TExportColumn>& Columns,
                       char Separator);

String HtmlText(const String& Text);
String DelimitedValue(const String& Text, char Separator);

// Walks every record of the data set from the first, calling Row for each, then puts the
// data set back on its record with its controls enabled; answers the number of records.
int ForEachRecord(TDataSet* DataSet, const std::function<void(int Index)>& Row);
