// The route list exported from its 导出 drop-down: to a workbook, to a web page and, through
// the export wizard, to CSV; the files read back by outside readers (openpyxl, Python's
// csv module) with the numbers as numbers and the Chinese intact.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lists/DataExporter.h"
#include "app/lists/ListFrame.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

class ExportRoad : public ListRoadTest {
protected:
  // An item of the list's 导出 drop-down.
  void ExportMenu(TListFrm* List, const String& Item) {
    ChoosePopupItem(List->PopupMenu1, Item, [&] { Click(FindControl(List, "导出")); });
  }
  static String Python(const String& Script, const std::filesystem::path& File) {
    return CommandOutput("/usr/bin/python3 -c \"" + Script + "\" '" + File.string() + "'");
  }
  static String ReadFile(const std::filesystem::path& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ExportRoad, ListExportsToWorkbookWebPageAndCsvReadBackIntact) {
  const auto xlsx = Folder() / "线路.xlsx", html = Folder() / "线路.html", csv = Folder() / "线路.csv";
  RunProgram([&] {
    Navigate("旅游线路");
    auto* list = dynamic_cast<TListFrm*>(ActiveChild());
    ASSERT_NE(list, nullptr);
    AddRoute(list, "九寨沟五日游", "5", "3280");
    AddRoute(list, "桂林三日游", "3", "1580");

    AnswerFile(true, {xlsx.string()});
    Answer(mrCancel);  // not opened now
    ExportMenu(list, "导出到Excel文档");
    EXPECT_EQ(LastDialogText(), "\r\n导出成功, 共 2 条记录,是否现在就打开?    ");

    AnswerFile(true, {html.string()});
    Answer(mrCancel);
    ExportMenu(list, "导出到Html网页文件");

    WhileModal(
        [&] {
          auto* wizard = dynamic_cast<TDataExporterFrm*>(ActiveForm());
          ASSERT_NE(wizard, nullptr) << "the export wizard is open";
          // The wizard's first click on 下一步 turns the page, and so does one right after
          // choosing the fields with double clicks.
          Click(FindControl(wizard, "下一步"));
          EXPECT_EQ(wizard->PageControl1->ActivePage(), wizard->TabSheet2) << "the first click turns the page";
          Click(FindControl(wizard, "上一步"));
          for (const char* field : {"线路名称", "行程天数", "成人报价"}) ClickListItem(wizard->ListBox1, field, true);
          H.Click(FindControl(wizard, "下一步")->ClientToScreen({10, 10}));  // at once, no pause
          H.RunUntilIdle();
          EXPECT_EQ(wizard->PageControl1->ActivePage(), wizard->TabSheet2);
          EXPECT_NE(FindControlOrNull(wizard, "Microsoft Excel电子表格 (*.xlsx)"), nullptr);
          Screenshot("ExportWizard");
          Click(FindControl(wizard, "CSV文件 (*.csv)"));
          TypeInto(wizard->edtFileName1, csv.string());
          Answer(mrCancel);  // not opened now
          Click(FindControl(wizard, "确定"));
        },
        [&] { ExportMenu(list, "导出"); });
    EXPECT_EQ(LastDialogText(), "\r\n数据导出成功,共 2条记录,是否现在就打开?    ");
  });

  // The workbook: names as texts, days and prices as numbers with a number format.
  EXPECT_EQ(Python("import openpyxl,sys\n"
                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                   "head = [c.value for c in ws[1]]\n"
                   "for r in ws.iter_rows(min_row=2):\n"
                   "    v = dict(zip(head, r))\n"
                   "    print(v['线路名称'].value, type(v['行程天数'].value).__name__, v['行程天数'].value,"
                   " type(v['成人报价'].value).__name__, v['成人报价'].number_format)",
                   xlsx),
            "九寨沟五日游 int 5 int 0\n桂林三日游 int 3 int 0\n");
  // The CSV: marked as UTF-8 for spreadsheet programs, and through a CSV reader.
  EXPECT_EQ(ReadFile(csv).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Python("import csv,sys\n"
                   "for row in csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')): print('|'.join(row))",
                   csv),
            "线路名称|行程天数|成人报价|\n九寨沟五日游|5|3280|\n桂林三日游|3|1580|\n");
  // The web page declares its character set; its title stays empty.
  const String page = ReadFile(html);
  EXPECT_NE(page.find("charset=utf-8"), String::npos);
  EXPECT_NE(page.find("<title></title>"), String::npos);
  EXPECT_NE(page.find("九寨沟五日游"), String::npos);
}

}  // namespace
