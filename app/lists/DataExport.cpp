#include "app/lists/DataExport.h"

#include <fstream>

#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"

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

String DelimitedValue(const String& Text, char Separator) {
  if (Text.find_first_of(String(1, Separator) + "\"\r\n") == String::npos) return Text;
  String out = "\"";
  for (char c : Text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

int ForEachRecord(TDataSet* DataSet, const std::function<void(int Index)>& Row) {
  TBookmark mark = DataSet->GetBookmark();
  DataSet->DisableControls();
  int count = 0;
  try {
    DataSet->First();
    while (!DataSet->Eof()) {
      Row(count++);
      DataSet->Next();
    }
  } catch (...) {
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
  Out.flush();
  if (!Out) throw Exception("无法写入文件: " + FileName);
}
}  // namespace

int WriteHtmlTable(const String& FileName, TDataSet* DataSet, const std::vector<TExportColumn>& Columns) {
  std::ofstream out = OpenOutput(FileName);
  out << "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n";
  for (const TExportColumn& c : Columns) out << "<td nowrap>" << HtmlText(c.Heading) << "&nbsp;</td>\r\n";
  out << "</tr>\r\n";
  int count = ForEachRecord(DataSet, [&](int) {
    out << "<tr>\r\n";
    for (const TExportColumn& c : Columns) out << "<td nowrap>" << HtmlText(c.Field->AsString()) << "&nbsp;</td>\r\n";
    out << "</tr>\r\n";
  });
  out << "</table>\r\n</body>\r\n</html>\r\n";
  Check(out, FileName);
  return count;
}

int WriteDelimitedText(const String& FileName, TDataSet* DataSet, const std::vector<TExportColumn>& Columns,
                       char Separator) {
  std::ofstream out = OpenOutput(FileName);
  for (const TExportColumn& c : Columns) out << DelimitedValue(c.Heading, Separator) << Separator;
  out << "\r\n";
  int count = ForEachRecord(DataSet, [&](int) {
    for (const TExportColumn& c : Columns) out << DelimitedValue(c.Field->AsString(), Separator) << Separator;
    out << "\r\n";
  });
  Check(out, FileName);
  return count;
}
