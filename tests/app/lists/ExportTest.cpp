// Exports of the list rows: the writers' formats and their safety with awkward texts, the
// grid's HTML export over its visible columns, and the export wizard driven as the user
// drives it, ending in a CSV file that is read back.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/lists/DataExport.h"
#include "app/lists/DataExporter.h"
#include "app/lists/Reporter.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/XianluList.h"
#include "app/shell/ListWindows.h"
#include "app/shell/zrCtrls.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TabCtrls.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/CommandOutput.h"
#include "tests/app/GridColumns.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

String ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExportTextTest, AwkwardTextsCannotBreakTheFile) {
  struct TCase {
    String Text, Csv, Tab, Html;
  };
  const TCase cases[] = {
      {"plain", "plain", "plain", "plain"},
      {"a,b", "\"a,b\"", "a,b", "a,b"},
      {"a\tb", "a\tb", "\"a\tb\"", "a\tb"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "say &quot;hi&quot;"},
      {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\"", "two\r\nlines"},
      {"<b>&amp;</b>", "<b>&amp;</b>", "<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DelimitedValue(c.Text, ','), c.Csv);
    EXPECT_EQ(DelimitedValue(c.Text, '\t'), c.Tab);
    EXPECT_EQ(HtmlText(c.Text), c.Html);
  }
}

class ExportTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
    AddRoute("长城一日游", "华北", 1);
    AddRoute("三峡, 五日游", "华中", 5);
    AddRoute("桂林山水", "华南", 4);
  }
  void TearDown() override {
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  void AddRoute(const String& Name, const String& Region, int Days) {
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, Quyv, TianShu, ChengRenJia, ErTongJia) values "
                         "((select coalesce(max(Id),0)+1 from xianlu), :M, :Q, :T, 0, 0)",
                         {DBParam("M", Name), DBParam("Q", Region), DBParam("T", Days)});
  }
  TXianluListFrm* Open() {
    auto* f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
    H.RunUntilIdle();
    return f;
  }
  void Click(TControl* C) {
    H.Advance(1000);
    H.Click(Centre(C));
    H.RunUntilIdle();
  }
  void DoubleClickItem(TListBox* Box, int Index) {
    TRect r = Box->ItemRect(Index);
    H.Advance(1000);
    H.DoubleClick(Box->ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  }
  std::filesystem::path File(const char* Name) const { return Folder / Name; }
};

TEST_F(ExportTest, GridHtmlExportWritesTheVisibleColumnsOfEveryRowAndKeepsThePlace) {
  TXianluListFrm* f = Open();
  f->Grid()->SetLayout("MingCheng=True100\r\nTianShu=True50\r\n");  // the rest hidden
  f->Set()->Query()->Last();
  Dialogs.AnswerFile(true, {File("routes.html").string()});
  Dialogs.Answer(mrCancel);  // not opened
  f->Grid()->ExportToHtml();
  EXPECT_EQ(ReadFile(File("routes.html")),
            "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
            "<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n"
            "<td nowrap>线路名称&nbsp;</td>\r\n<td nowrap>行程天数&nbsp;</td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap>长城一日游&nbsp;</td>\r\n<td nowrap>1&nbsp;</td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap>三峡, 五日游&nbsp;</td>\r\n<td nowrap>5&nbsp;</td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap>桂林山水&nbsp;</td>\r\n<td nowrap>4&nbsp;</td>\r\n</tr>\r\n"
            "</table>\r\n</body>\r\n</html>\r\n");
  EXPECT_EQ(Texts().back(), "\r\n导出成功, 共 3 条记录,是否现在就打开?    ");
  EXPECT_EQ(f->Set()->Query()->FieldByName("MingCheng")->AsString(), "桂林山水");

  // Without right 10004: the rights message, no file dialog.
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",1,";
  Dialogs.Answer(mrOk);
  size_t calls = Dialogs.Calls().size();
  f->Grid()->ExportToHtml();
  ASSERT_EQ(Dialogs.Calls().size(), calls + 1);
  EXPECT_EQ(Texts().back(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(10004).\t");
}

TEST_F(ExportTest, SpreadsheetExportSavesAWorkbookFile) {
  TXianluListFrm* f = Open();
  Dialogs.AnswerFile(true, {File("routes.xlsx").string()});
  Dialogs.Answer(mrCancel);
  TMenuItem* items = f->PopupMenu1->Items();
  ASSERT_GE(items->Count(), 3);
  EXPECT_EQ(items->Items(0)->Action(), f->Grid()->ActionExport2Excel);
  items->Items(0)->Click();
  H.RunUntilIdle();
  ASSERT_TRUE(std::filesystem::exists(File("routes.xlsx")));
  EXPECT_EQ(ReadFile(File("routes.xlsx")).substr(0, 2), "PK");  // an .xlsx is a zip package
  EXPECT_EQ(Texts().back(), "\r\n导出成功, 共 3 条记录,是否现在就打开?    ");
}

TEST_F(ExportTest, WizardChoosesOrdersAndWritesCsvThatReadsBack) {
  TXianluListFrm* f = Open();
  TDataSet* set = f->Set()->Query();
  TDataExporterFrm w(Main.get(), set);
  w.AfterConstruction();
  w.Show();
  H.RunUntilIdle();
  // Every field is offered, hidden ones too, by its label.
  ASSERT_EQ(w.ListBox1->Items()->Count(), set->FieldCount());
  EXPECT_FALSE(w.AddBtn1->Enabled());
  int name = w.ListBox1->Items()->IndexOf("线路名称");
  int days = w.ListBox1->Items()->IndexOf("行程天数");
  ASSERT_GE(name, 0);
  ASSERT_GE(days, 0);
  DoubleClickItem(w.ListBox1, days);
  DoubleClickItem(w.ListBox1, w.ListBox1->Items()->IndexOf("线路名称"));
  EXPECT_EQ(w.SelectedFields(), "行程天数\r\n线路名称\r\n");
  // 线路名称 first: select it and move it up.
  w.ListBox2->SetItemIndex(1);
  w.ListBox2Click(w.ListBox2);
  Click(w.upBtn1);
  EXPECT_EQ(w.SelectedFields(), "线路名称\r\n行程天数\r\n");
  // A field taken back goes to the end of the offered list.
  w.SetSelectedFields("线路区域");
  w.ListBox2->SetItemIndex(2);
  Click(w.RemoveBtn1);
  EXPECT_EQ(w.ListBox1->Items()->Strings(w.ListBox1->Items()->Count() - 1), "线路区域");

  Click(w.NxtBtn1);
  EXPECT_EQ(w.PageControl1->ActivePage(), w.TabSheet2);
  EXPECT_EQ(w.NxtBtn1->Caption(), "确定(&N)");
  EXPECT_TRUE(w.PriBtn1->Enabled());

  // Finishing without a format or a file says what is missing and stays open.
  Dialogs.Answer(mrOk);
  w.SetModalResult(mrOk);
  EXPECT_FALSE(w.CloseQuery());
  EXPECT_EQ(Texts().back(), "必须指定要导出的格式.");
  // A format but no file (blanks only): said, and the focus goes to the file name.
  w.RadioGroup1->SetItemIndex(0);
  w.RadioGroup1Click(w.RadioGroup1);
  w.edtFileName1->SetText("   ");
  Dialogs.Answer(mrOk);
  w.SetModalResult(mrOk);
  EXPECT_FALSE(w.CloseQuery());
  EXPECT_EQ(Texts().back(), "必须指定要导出的文件位置.");
  EXPECT_TRUE(w.edtFileName1->Focused());
  EXPECT_EQ(w.ModalResult(), mrNone);
  w.edtFileName1->SetText(File("routes.txt").string());
  w.RadioGroup1->SetItemIndex(3);
  w.RadioGroup1Click(w.RadioGroup1);
  EXPECT_EQ(w.edtFileName1->Text(), File("routes.csv").string());  // the extension follows the format

  Dialogs.Answer(mrCancel);  // not opened afterwards
  w.SetModalResult(mrOk);
  EXPECT_TRUE(w.CloseQuery());
  EXPECT_EQ(Texts().back(), "\r\n数据导出成功,共 3条记录,是否现在就打开?    ");
  EXPECT_EQ(ReadFile(File("routes.csv")),
            "\xEF\xBB\xBF线路名称,行程天数,\r\n长城一日游,1,\r\n\"三峡, 五日游\",5,\r\n桂林山水,4,\r\n");

  // The file is there now: overwriting asks first, and No keeps the window open.
  Dialogs.Answer(mrNo);
  w.SetModalResult(mrOk);
  EXPECT_FALSE(w.CloseQuery());
  EXPECT_EQ(Texts().back(), "\r\n该文件已经存在,是否继续执行并覆盖文件?");
}

// The wizard that the grid's 导出 opens comes up centred on the pointer, as the program's
// dialogs do.
TEST_F(ExportTest, WizardOpensCentredOnThePointer) {
  TXianluListFrm* f = Open();
  Main->SetBoundsRect(Rect(100, 40, 900, 700));
  H.MoveTo({500, 380});
  H.RunUntilIdle();
  TRect placed;
  H.Then([&] {
    auto* w = dynamic_cast<TDataExporterFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(w, nullptr);
    placed = w->BoundsRect();
    w->Close();
  });
  f->Grid()->ExportClick(nullptr);
  ASSERT_GT(placed.Width(), 0);
  EXPECT_EQ(placed, Bounds(500 - placed.Width() / 2, 380 - placed.Height() / 2, placed.Width(), placed.Height()));
}

TEST_F(ExportTest, WizardWithNothingChosenSaysSo) {
  TXianluListFrm* f = Open();
  TDataExporterFrm w(Main.get(), f->Set()->Query());
  w.AfterConstruction();
  Dialogs.Answer(mrOk);
  w.SetModalResult(mrOk);
  EXPECT_FALSE(w.CloseQuery());
  EXPECT_EQ(Texts().back(), "没有选择任何要导出的列,请返回上一步并选择.");
  // Cancel always closes.
  w.SetModalResult(mrCancel);
  EXPECT_TRUE(w.CloseQuery());
}

TEST_F(ExportTest, EmptyResultWritesTheHeadingOnly) {
  TXianluListFrm* f = Open();
  f->Where()->Fld("MingCheng")->SetAsString("没有这条");
  f->Button1Click(nullptr);
  ASSERT_TRUE(f->Set()->Query()->IsEmpty());
  std::vector<TExportColumn> columns = {{"线路名称", f->Set()->Query()->FieldByName("MingCheng")}};
  EXPECT_EQ(WriteDelimitedText(File("none.txt").string(), f->Set()->Query(), columns, '\t'), 0);
  EXPECT_EQ(ReadFile(File("none.txt")), "\xEF\xBB\xBF线路名称\t\r\n");
}

// What a spreadsheet program reads from the workbook: each cell's Python type, value and
// number format, one line per row (the system's python3 with its openpyxl package).
String ReadWorkbook(const std::filesystem::path& File) {
  const String script =
      "import openpyxl,sys\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "for row in ws.iter_rows():\n"
      "    print('|'.join('%s:%s:%s' % (type(c.value).__name__, c.value, c.number_format) for c in row))\n";
  std::ofstream(File.string() + ".py") << script;
  return CommandOutput("/usr/bin/python3 '" + File.string() + ".py' '" + File.string() + "'");
}

TEST_F(ExportTest, WorkbookKeepsNumbersMoneyAndDatesAsNumbersAndTextsAsTexts) {
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao) values (1, 'G1')", {});
  AppDatabase->ExecSQL(
      "insert into baoming (Id, TuanduiId, BaomingRiqi, YoukeXinming, ZhenjianHao, YingJiaoKuan, YifuKuan) "
      "values (7, 1, :D, '张三', '0571', 3280.5, 0)",
      {DBParam("D", EncodeDate(2013, 1, 19))});
  TBaomingSet set;
  TBaomingWhere where;
  set.Query(where);
  TDataSet* data = set.Query();
  const std::vector<TExportColumn> columns = {
      {"Id", data->FieldByName("Id")},
      {"游客姓名", data->FieldByName("YoukeXinming")},
      {"证件号码", data->FieldByName("ZhenjianHao")},  // digits, but a text: kept as typed
      {"报名日期", data->FieldByName("BaomingRiqi")},
      {"应交款", data->FieldByName("YingJiaoKuan")},
      {"出生日期", data->FieldByName("ChushengRiqi")},  // Null: an empty cell
  };
  EXPECT_EQ(WriteWorkbook(File("signups.xlsx").string(), data, columns), 1);
  EXPECT_EQ(ReadWorkbook(File("signups.xlsx")),
            "str:Id:General|str:游客姓名:General|str:证件号码:General|str:报名日期:General|str:应交款:General|"
            "str:出生日期:General\n"
            "int:7:0|str:张三:General|str:0571:General|datetime:2013-01-19 00:00:00:yyyy-mm-dd|"
            "float:3280.5:#,##0.00|NoneType:None:General\n");
}

// The route list sorted by a click on the 行程天数 header: the spreadsheet, the web page,
// the wizard's CSV file and the printout list the routes in that order, not in the order
// the database gave them.
TEST_F(ExportTest, ExportsAndPrintoutFollowTheOrderTheGridShows) {
  TXianluListFrm* f = Open();
  f->Grid()->SetLayout("MingCheng=True100\r\nTianShu=True50\r\n");
  H.RunUntilIdle();
  TcxGridDBTableView* view = f->Grid()->View();
  TRect header = view->ViewInfo()->HeaderViewInfo()->FindItem(ColumnOfField(view, "TianShu"))->Bounds;
  H.Advance(1000);
  H.Click(view->GetSite()->ClientToScreen({(header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2}));
  H.RunUntilIdle();
  ASSERT_EQ(ColumnOfField(view, "TianShu")->SortOrder(), soAscending);
  const std::vector<String> shown = {"长城一日游", "桂林山水", "三峡, 五日游"};
  // The routes, in the order their names stand in a text.
  auto order = [&](const String& Text) {
    std::vector<std::pair<size_t, String>> at;
    for (const String& name : shown)
      if (size_t p = Text.find(name); p != String::npos) at.push_back({p, name});
    std::sort(at.begin(), at.end());
    std::vector<String> names;
    for (const auto& a : at) names.push_back(a.second);
    return names;
  };

  Dialogs.AnswerFile(true, {File("routes.html").string()});
  Dialogs.Answer(mrCancel);
  f->Grid()->ExportToHtml();
  EXPECT_EQ(order(ReadFile(File("routes.html"))), shown);

  Dialogs.AnswerFile(true, {File("routes.xlsx").string()});
  Dialogs.Answer(mrCancel);
  f->Grid()->ExportToExcel();
  EXPECT_EQ(order(ReadWorkbook(File("routes.xlsx"))), shown);

  H.Then([&] {
    auto* w = dynamic_cast<TDataExporterFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(w, nullptr);
    w->SetSelectedFields("线路名称\r\n行程天数");
    w->RadioGroup1->SetItemIndex(3);
    w->edtFileName1->SetText(File("routes.csv").string());
    Dialogs.Answer(mrCancel);  // not opened afterwards
    w->SetModalResult(mrOk);
  });
  f->Grid()->ExportClick(nullptr);
  EXPECT_EQ(ReadFile(File("routes.csv")),
            "\xEF\xBB\xBF线路名称,行程天数,\r\n长城一日游,1,\r\n桂林山水,4,\r\n\"三峡, 五日游\",5,\r\n");

  // The printout: the list hands the print glue its rows in their order.
  TRecordOrder printOrder;
  SetShowReporter([&](const std::vector<TDataSet*>&, int, const TRecordOrder& FirstOrder) { printOrder = FirstOrder; });
  f->PrintAction1Execute(nullptr);
  SetShowReporter(ShowProjReporter);
  ASSERT_TRUE(printOrder.has_value());
  std::vector<String> printed;
  TDataSet* set = f->Set()->Query();
  for (int recNo : *printOrder) {
    set->SetRecNo(recNo);
    printed.push_back(set->FieldByName("MingCheng")->AsString());
  }
  EXPECT_EQ(printed, shown);
}

}  // namespace
