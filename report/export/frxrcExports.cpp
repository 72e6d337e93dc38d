/*
 * Loads the Chinese texts of the export dialogs and filters into the report library's resource
 * table. Two kinds of entry go in: for a dialog, one long string under its class name, with a
 * "Control.Property=text" setting on each line, and for a filter or progress message, a short text
 * under a plain key. The page-range lines that several dialogs share are kept as constants and
 * spliced into the middle of the dialog strings. Callers go through frxAddExportTexts, which lets
 * the filling run once in the process, whichever dialog or filter asks first.
 */
#include "report/export/frxrcExports.h"

#include <mutex>

#include "platform/rtl/Types.h"
#include "report/model/frxRes.h"

namespace {

// The page-range group every export dialog carries, in the wording of the spreadsheet
// dialogs.
const char* const kSheetPageRange =
    "GroupPageRange.Caption= 页数范围 \n"
    "AllRB.Caption=全部\n"
    "CurPageRB.Caption=当前页\n"
    "PageNumbersRB.Caption=页:\n"
    "DescrL.Caption=输入页数/文件范围，并以逗号分隔(例如:1,3,5-12)\n";

// The same group as the document and picture dialogs word it.
const char* const kDocumentPageRange =
    "AllRB.Caption=全部\n"
    "CurPageRB.Caption=当前页\n"
    "PageNumbersRB.Caption=页码:\n"
    "DescrL.Caption=请输入页码和/或以逗号分开的页码范围。 例如： 1,3,5-12\n";

// Runs only under the once flag of frxAddExportTexts. Where a shared page-range block is spliced
// in, the first piece is wrapped in String, because two character pointers cannot be joined with
// +. The literal before the splice has to end in a line feed, or its last setting and the block's
// first would become one line.
void AddTexts() {
  TfrxResources* res = frxGetResources();
  res->AddString("TfrxXLSExportDialog", String("Caption=导出到 Excel\n"
                                               "OkB.Caption=确定\n"
                                               "CancelB.Caption=取消\n") +
                                            kSheetPageRange +
                                            "GroupQuality.Caption= 导出设置 \n"
                                            "StylesCB.Caption=样式\n"
                                            "PicturesCB.Caption=图像\n"
                                            "MergeCB.Caption=合并单元格\n"
                                            "WCB.Caption=所见即所得\n"
                                            "OpenExcelCB.Caption=在导出后打开 Excel\n"
                                            // The workbook is written as an .xlsx file.
                                            "SaveDialog1.Filter=Excel 文件 (*.xlsx)|*.xlsx\n"
                                            "SaveDialog1.DefaultExt=.xlsx");
  // This dialog has the same caption as the one above but another file type: .xls here, .xlsx
  // there. The pattern in SaveDialog1.Filter and the value of SaveDialog1.DefaultExt belong
  // together and have to change together.
  res->AddString("TfrxXMLExportDialog", String("Caption=导出到 Excel\n"
                                               "OkB.Caption=确定\n"
                                               "CancelB.Caption=取消\n") +
                                            kSheetPageRange +
                                            "StylesCB.Caption=样式\n"
                                            "PageBreaksCB.Caption=分页\n"
                                            "WCB.Caption=所见即所得\n"
                                            "OpenExcelCB.Caption=在导出后打开 Excel\n"
                                            "SaveDialog1.Filter=XML Excel 文件 (*.xls)|*.xls\n"
                                            "SaveDialog1.DefaultExt=.xls");
  res->AddString("TfrxHTMLExportDialog", String("Caption=导出到 HTML table\n"
                                                "OkB.Caption=确定\n"
                                                "CancelB.Caption=取消\n") +
                                             kSheetPageRange +
                                             "OpenAfterCB.Caption=在导出后打开\n"
                                             "StylesCB.Caption=样式\n"
                                             "PicturesCB.Caption=图像\n"
                                             "OneFolderCB.Caption=所有文件放在同一文件夹\n"
                                             "FixedWidthCB.Caption=固定宽度\n"
                                             "NavigatorCB.Caption=页面导航\n"
                                             "MultipageCB.Caption=多页\n"
                                             "BrowserGB.Caption= 浏览器选项 \n"
                                             "SaveDialog1.Filter=HTML 文件 (*.html)|*.html\n"
                                             "SaveDialog1.DefaultExt=.html");
  // No shared block is spliced into this entry or the next, so plain adjacent literals are enough.
  // Neither sets button captions or a page range.
  res->AddString("TfrxTXTExportDialog", "Caption=导出到纯文本 (点阵式打印机)\n"
                                        "SaveDialog1.Filter=打印文件 (*.prn)|*.prn\n"
                                        "SaveDialog1.DefaultExt=.prn");
  res->AddString("TfrxPrnInit", "Caption=打印\n"
                                "OpenDialog1.Filter=打印机初始化模板 (*.fpi)|*.fpi\n"
                                "OpenDialog1.DefaultExt=.fpi");
  // The group's own caption is given here because kDocumentPageRange, unlike kSheetPageRange,
  // starts at the first radio button. A dialog that switches from one block to the other must gain
  // or lose this line, or the caption would be missing or set twice.
  res->AddString("TfrxRTFExportDialog", String("Caption=导出为RTF\n"
                                               "OkB.Caption=确定\n"
                                               "CancelB.Caption=取消\n"
                                               "GroupPageRange.Caption= 页数范围 \n") +
                                            kDocumentPageRange +
                                            "GroupQuality.Caption= 导出设置 \n"
                                            "PicturesCB.Caption=图像\n"
                                            "PageBreaksCB.Caption=分页\n"
                                            "WCB.Caption=所见即所得\n"
                                            "OpenCB.Caption=在导出后打开\n"
                                            "SaveDialog1.Filter=RTF 文件 (*.rtf)|*.rtf\n"
                                            "SaveDialog1.DefaultExt=.rtf");
  // The button keys are OK and Cancel here, not OkB and CancelB as in the other dialogs, so lines
  // copied between entries need their keys adapted. The entry has no SaveDialog1 lines; the
  // picture file filters stand under keys of their own in the table below, one for each format.
  res->AddString("TfrxIMGExportDialog", String("Caption=导出设置\n"
                                               "OK.Caption=确定\n"
                                               "Cancel.Caption=取消\n"
                                               "GroupPageRange.Caption= 页数范围  \n") +
                                            kDocumentPageRange +
                                            "GroupBox1.Caption= 图像设置 \n"
                                            "Label2.Caption=JPEG 质量\n"
                                            "CropPage.Caption=剪去页面空白部份\n"
                                            "Mono.Caption=黑白");
  res->AddString("TfrxPDFExportDialog", String("Caption=导出为PDF文件\n"
                                               "OkB.Caption=确定\n"
                                               "CancelB.Caption=取消\n"
                                               "GroupPageRange.Caption= 页数范围 \n") +
                                            kDocumentPageRange +
                                            "GroupQuality.Caption= 导出设置 \n"
                                            "CompressedCB.Caption=压缩\n"
                                            "EmbeddedCB.Caption=内置字体\n"
                                            "OpenCB.Caption=在导出后打开\n"
                                            "SaveDialog1.Filter=Adobe PDF 文件 (*.pdf)|*.pdf\n"
                                            "SaveDialog1.DefaultExt=.pdf");
  // Key and text pairs. A file filter has the form "description|pattern", so "BMP 图 (*.bmp)|*.bmp"
  // shows the part before the bar and selects files by the part after it.
  const char* const texts[][2] = {
      {"RTFexport", "RTF 文件"},
      {"BMPexport", "BMP 图"},
      {"JPEGexport", "JPEG 图"},
      {"TIFFexport", "TIFF 图"},
      {"TextExport", "纯文本 (点阵打印机)"},
      {"XlsOLEexport", "Excel 表格 (OLE)"},
      {"HTMLexport", "HTML 文件"},
      {"XlsXMLexport", "Excel 表格 (XML)"},
      {"PDFexport", "PDF 文件"},
      {"ProgressWait", "请稍候"},
      {"ProgressRows", "正在建立列"},
      {"ProgressColumns", "正在建立栏"},
      {"ProgressStyles", "正在建立样式"},
      {"ProgressObjects", "正在导出对象中"},
      {"TIFFexportFilter", "Tiff 图 (*.tif)|*.tif"},
      {"BMPexportFilter", "BMP 图 (*.bmp)|*.bmp"},
      {"JPEGexportFilter", "Jpeg 图 (*.jpg)|*.jpg"},
  };
  for (const auto& t : texts) res->AddString(t[0], t[1]);
}

}  // namespace

// Threads that arrive while the first call is still filling the table wait for it, so the texts
// are there when any call returns. Should AddTexts throw, the flag stays unset and the next call
// starts the filling again from the first entry.
void frxAddExportTexts() {
  static std::once_flag once;
  std::call_once(once, AddTexts);
}
