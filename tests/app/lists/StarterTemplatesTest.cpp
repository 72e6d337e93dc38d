// The report templates a new database starts with: one per list window's report group,
// over the columns the list's grid shows.
#include <functional>
#include <memory>
#include <regex>

#include "app/data/MasterTables.h"
#include "app/lists/ListFrame.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/zrRep.h"
#include "app/shell/ListWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxDesgnWorkspace1.h"
#include "report/model/frxClass.h"
#include "tests/app/lists/CutTexts.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {


// Every list window (each prints its rows) and the record query of every editor that prints
// its record, with the report group of each.
const char* const Lists[] = {"TXianluListFrm",   "TTuanduiListFrm",  "TDanWeiKeHuListFrm", "TGerenKeHuListFrm",
                             "TLvXingSheListFrm", "TJiaMengListFrm",  "TYuangongListFrm",   "TYoukeZixunListFrm",
                             "TBaomingListFrm",  "TTousuListFrm",    "THuoCheListFrm",     "TQiCheListFrm",
                             "TLunChuanListFrm", "TFeijiListFrm",    "TJingdianListFrm",   "TJiudianListFrm",
                             "TCanyinListFrm",   "TGuowuListFrm",    "TDingpiaoListFrm",   "TQianzhengListFrm",
                             "TDaoyouListFrm",   "TCheduiListFrm"};
struct EditorPrint {
  int Group;
  const char* Title;
  std::function<std::unique_ptr<TQuerySet>()> MakeSet;
  const char* List;  // the list of the same table, whose rows have the record's fields
};
const EditorPrint EditorPrints[] = {
    {3, "旅游线路详情", [] { return std::unique_ptr<TQuerySet>(new TXianLuSet); }, "TXianluListFrm"},
    {5, "团队详情", [] { return std::unique_ptr<TQuerySet>(new TTuanDuiSet); }, "TTuanduiListFrm"},
    {6, "单位客户详情", [] { return std::unique_ptr<TQuerySet>(new TDanWeiKeHuSet); }, "TDanWeiKeHuListFrm"},
    {8, "个人客户详情", [] { return std::unique_ptr<TQuerySet>(new TGeRenKeHuSet); }, "TGerenKeHuListFrm"},
    {10, "旅行社详情", [] { return std::unique_ptr<TQuerySet>(new TLvXingSheSet); }, "TLvXingSheListFrm"},
    {28, "加盟客户详情", [] { return std::unique_ptr<TQuerySet>(new TJiaMengSet); }, "TJiaMengListFrm"},
};

class StarterTemplatesTest : public EditorTest {
protected:
  // Each list's template over the list's rows, and each record print over the rows of its
  // table's list: Check gets the template's report group and those rows.
  void ForEveryTemplate(const std::function<void(int Group, TDataSet* Rows)>& Check) {
    auto overList = [&](const char* Name, int Group) {
      SCOPED_TRACE(Name);
      auto* list = dynamic_cast<TListFrm*>(OpenListWindow(Name, Name, false));
      ASSERT_NE(list, nullptr);
      int group = -1;
      SetShowReporter([&](const std::vector<TDataSet*>&, int G, const TRecordOrder&) { group = G; });
      list->PrintAction1Execute(list);
      Check(Group > 0 ? Group : group, list->Grid()->DataSet());
      list->Close();
      H.RunUntilIdle();
    };
    for (const char* name : Lists) overList(name, 0);
    for (const EditorPrint& c : EditorPrints) overList(c.List, c.Group);
  }
};

TEST_F(StarterTemplatesTest, ANewDatabaseGetsAStarterTemplateForEveryListOverItsGridColumns) {
  // The database of a first start: no templates' table yet, the list library started.
  Exec("drop table report");
  InitializeListsUnit();
  PrepareDatabase();
  const String made = Value("select count(*) from report");
  PrepareDatabase();  // a later start adds nothing
  EXPECT_EQ(Value("select count(*) from report"), made);

  const int editorGroups = 6;  // 旅游线路, 团队, 单位客户, 个人客户, 旅行社, 加盟客户
  EXPECT_EQ(made, std::to_string(std::size(Lists) + editorGroups));
  for (const char* name : Lists) {
    SCOPED_TRACE(name);
    auto* list = dynamic_cast<TListFrm*>(OpenListWindow(name, name, false));
    ASSERT_NE(list, nullptr);
    int group = -1;
    SetShowReporter([&](const std::vector<TDataSet*>&, int Group, const TRecordOrder&) { group = Group; });
    list->PrintAction1Execute(list);
    const String where = " from report where GrpId=" + std::to_string(group);
    ASSERT_EQ(Value("select count(*)" + where), "1") << "group " << group;
    // Its data band shows the grid's visible columns, in the grid's order.
    std::vector<String> columns, fields;
    TStringList layout;  // the grid's columns in order: field=True|False width
    layout.SetText(list->Grid()->GetLayout());
    for (int i = 0; i < layout.Count(); ++i)
      if (layout.ValueFromIndex(i).rfind("True", 0) == 0) {
        columns.push_back(layout.Names(i));
      }
    TRep rep;
    rep.LoadTemplate(StrToInt(Value("select Id" + where)));
    for (TfrxComponent* c : rep.Report()->AllObjects())
      if (c->ClassName() == "TfrxMemoView" && c->Parent()->ClassName() == "TfrxMasterData") {
        EXPECT_EQ(GetStrProp(c, "DataSetName"), "d0");
        fields.push_back(GetStrProp(c, "DataField"));
        // The designer shows each cell's text: a data cell shows its field's expression,
        // never a blank.
        auto* text = dynamic_cast<TStrings*>(GetObjectProp(c, "Memo"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Trim(text->Text()), "[d0.\"" + fields.back() + "\"]");
      }
    EXPECT_EQ(fields, columns);
    list->Close();
    H.RunUntilIdle();
  }
  FinalizeListsUnit();
}

// An editor's 打印 prints its record: each visible field of the record's query as the
// field's label followed by its value.
TEST_F(StarterTemplatesTest, EditorGroupsPrintTheRecordAsCaptionsAndValues) {
  Exec("drop table report");
  InitializeListsUnit();
  PrepareDatabase();
  for (const EditorPrint& c : EditorPrints) {
    SCOPED_TRACE(c.Title);
    const String where = " from report where GrpId=" + std::to_string(c.Group);
    ASSERT_EQ(Value("select count(*)" + where), "1");
    EXPECT_EQ(Value("select Title" + where), c.Title);
    std::unique_ptr<TQuerySet> set = c.MakeSet();
    TDataSet* data = set->Query();
    std::vector<String> visible;
    for (int i = 0; i < data->FieldCount(); ++i)
      if (data->Fields()[i]->Visible()) visible.push_back(data->Fields()[i]->FieldName());

    TRep rep;
    rep.LoadTemplate(StrToInt(Value("select Id" + where)));
    std::vector<String> captions, fields;
    bool titled = false;
    for (TfrxComponent* o : rep.Report()->AllObjects()) {
      if (o->ClassName() != "TfrxMemoView") continue;
      const String text = Trim(static_cast<TStrings*>(GetObjectProp(o, "Memo"))->Text());
      if (o->Parent()->ClassName() == "TfrxReportTitle") titled = titled || text == c.Title;
      if (o->Parent()->ClassName() != "TfrxMasterData") continue;
      const String field = GetStrProp(o, "DataField");
      if (field.empty()) captions.push_back(text);
      else fields.push_back(field);
    }
    EXPECT_TRUE(titled);
    EXPECT_EQ(fields, visible);
    ASSERT_EQ(captions.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(captions[i], data->FieldByName(fields[i])->DisplayLabel());
  }
  FinalizeListsUnit();
}

// A row of long values: every text as long as its column holds, Chinese; a memo of several
// lines; large numbers; a date. Appended to the cached rows only.
void AppendLongRow(TDataSet* Data) {
  Data->Append();
  for (int i = 0; i < Data->FieldCount(); ++i) {
    TField* f = Data->Fields()[i];
    if (!f->Visible() || f->ReadOnly()) continue;
    switch (f->DataType()) {
      case ftString:
      case ftWideString: {
        String text;
        const int size = f->Size() > 0 ? f->Size() : 20;
        for (int n = 0; n < size; ++n) text += Utf8Copy("杭州西湖三日游", n % 7 + 1, 1);
        f->SetAsString(text);
        break;
      }
      case ftMemo:
      case ftBlob: f->SetAsString("第一天: 杭州, 游西湖、苏堤、白堤\r\n第二天: 灵隐寺、六和塔\r\n第三天: 宋城, 返程"); break;
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftLargeint: f->SetAsInteger(1234567); break;
      case ftFloat:
      case ftCurrency:
      case ftBCD:
      case ftFMTBcd: f->SetAsFloat(1234567.89); break;
      case ftDate:
      case ftDateTime:
      case ftTimeStamp: f->SetAsDateTime(EncodeDateTime(2013, 1, 19, 14, 30, 0, 0)); break;
      case ftBoolean: f->SetAsBoolean(true); break;
      default: break;
    }
  }
  Data->Post();
}

// Long names, long addresses and a route's programme of several lines print whole in every
// starter template: the columns wrap their texts and the rows grow to them.
TEST_F(StarterTemplatesTest, EveryStarterTemplatePrintsLongTextsWhole) {
  Exec("drop table report");
  InitializeListsUnit();
  PrepareDatabase();
  auto printsWhole = [&](int Group, TDataSet* Data) {
    AppendLongRow(Data);
    TRep rep;
    rep.AddDataSets({Data});
    rep.LoadTemplate(StrToInt(Value("select Id from report where GrpId=" + std::to_string(Group))));
    ASSERT_TRUE(rep.Report()->PrepareReport());
    EXPECT_EQ(CutTexts(rep.Report()), std::vector<String>{});
  };
  ForEveryTemplate(printsWhole);
  FinalizeListsUnit();
}

// The page footer prints when the report ran as a Chinese desktop writes it: the date, then
// the time on the 24-hour clock ("2013-01-19 14:44:37", not "2:44:37 PM").
TEST_F(StarterTemplatesTest, TheFooterPrintsTheDateAndTheTimeOnATwentyFourHourClock) {
  Exec("drop table report");
  InitializeListsUnit();
  PrepareDatabase();
  auto* list = dynamic_cast<TListFrm*>(OpenListWindow("TXianluListFrm", "TXianluListFrm", false));
  ASSERT_NE(list, nullptr);
  TRep rep;
  rep.AddDataSets({list->Grid()->DataSet()});
  rep.LoadTemplate(StrToInt(Value("select Id from report where GrpId=2")));
  ASSERT_TRUE(rep.Report()->PrepareReport());
  std::vector<String> stamps;
  for (const String& text : PageTexts(rep.Report(), 0))
    if (std::regex_search(text, std::regex(R"(\d{4}-\d{2}-\d{2})"))) stamps.push_back(text);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_TRUE(std::regex_match(stamps[0], std::regex(R"(\d{4}-\d{2}-\d{2} \d{1,2}:\d{2}:\d{2})"))) << stamps[0];
  list->Close();
  H.RunUntilIdle();
  FinalizeListsUnit();
}

// In every starter template the footer's date and page number are as wide as their texts
// show in the designer, and print whole, side by side; in the designer both are seen and a
// click picks each.
TEST_F(StarterTemplatesTest, TheFooterDateAndPageNumberShowAndPrintWhole) {
  Exec("drop table report");
  InitializeListsUnit();
  PrepareDatabase();
  auto footerFits = [&](int Group, TDataSet* Data) {
    TRep rep;
    rep.AddDataSets({Data});
    rep.LoadTemplate(StrToInt(Value("select Id from report where GrpId=" + std::to_string(Group))));
    const TFooterCells design = FooterCells(rep.Report()->AllObjects());
    ASSERT_NE(design.Date.Cell, nullptr);
    ASSERT_NE(design.PageNo.Cell, nullptr);
    EXPECT_EQ(design.PageNo.Text, "第 [Page#] 页");
    EXPECT_GE(design.Date.Cell->Width(), design.Date.TextWidth);
    EXPECT_GE(design.PageNo.Cell->Width(), design.PageNo.TextWidth);
    ASSERT_TRUE(rep.Report()->PrepareReport());
    const TFooterCells printed = FooterCells(PageObjects(rep.Report(), 0), design.Date.Cell->Name());
    ASSERT_NE(printed.Date.Cell, nullptr);
    ASSERT_NE(printed.PageNo.Cell, nullptr);
    EXPECT_EQ(printed.PageNo.Text, "第 1 页");
    EXPECT_LE(printed.Date.TextWidth, printed.Date.Cell->Width() + 0.5) << printed.Date.Text;
    EXPECT_LE(printed.PageNo.TextWidth, printed.PageNo.Cell->Width() + 0.5) << printed.PageNo.Text;
    EXPECT_LE(design.Date.Cell->Width(), printed.PageNo.Cell->Left() + 0.5) << "the date as the designer shows it, apart";
    EXPECT_LE(printed.Date.Cell->Left() + printed.Date.Cell->Width(), printed.PageNo.Cell->Left());
    EXPECT_NEAR(printed.PageNo.Cell->Left() + printed.PageNo.Cell->Width(), printed.PageNo.Cell->Parent()->Width(), 0.5)
        << "at the right edge";
  };
  ForEveryTemplate(footerFits);

  // In the designer.
  TRep rep;
  rep.LoadTemplate(StrToInt(Value("select Id from report where GrpId=2")));
  rep.Report()->SetIniFile((Folder / "designer.ini").string());
  auto designer = std::make_unique<TfrxDesignerForm>(nullptr, rep.Report());
  designer->SetBounds(0, 0, 1024, 768);
  designer->Show();
  H.RunUntilIdle();
  const TFooterCells shown = FooterCells(rep.Report()->AllObjects());
  ASSERT_NE(shown.Date.Cell, nullptr);
  ASSERT_NE(shown.PageNo.Cell, nullptr);
  TDesignerWorkspace* w = designer->Workspace();
  auto centre = [w](TfrxComponent* Cell) {
    return w->ClientToScreen({static_cast<int>((Cell->AbsLeft() + Cell->Width() / 2) * w->Scale()),
                              static_cast<int>((Cell->AbsTop() + Cell->Height() / 2) * w->Scale())});
  };
  // The footer lies below and the page number right of the first screen of the page: the
  // workspace is scrolled to each.
  TScrollBox* box = designer->ScrollBox();
  auto bringIntoView = [&](TfrxComponent* Cell) {
    const TPoint at = centre(Cell);
    const TPoint middle = box->ClientToScreen({box->ClientWidth() / 2, box->ClientHeight() / 2});
    box->HorzScrollBar()->SetPosition(std::max(0, box->HorzScrollBar()->Position() + at.X - middle.X));
    box->VertScrollBar()->SetPosition(std::max(0, box->VertScrollBar()->Position() + at.Y - middle.Y));
    H.RunUntilIdle();
  };
  for (TfrxComponent* cell : {shown.Date.Cell, shown.PageNo.Cell}) {
    SCOPED_TRACE(cell->Name());
    bringIntoView(cell);
    H.Advance(1000);
    H.Click(centre(cell));
    H.RunUntilIdle();
    EXPECT_EQ(designer->SelectedObjects(), std::vector<TfrxComponent*>{cell});
    H.SaveScreen(::testing::TempDir() + "StarterTemplateFooterInTheDesigner-" + cell->Name() + ".png");
  }
  designer.reset();
  FinalizeListsUnit();
}

}  // namespace
