// The report templates a new database starts with: one per list window's report group,
// over the columns the list's grid shows.
#include <functional>
#include <memory>

#include "app/data/MasterTables.h"
#include "app/lists/ListFrame.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/zrRep.h"
#include "app/shell/ListWindows.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxClass.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

using StarterTemplatesTest = EditorTest;

TEST_F(StarterTemplatesTest, ANewDatabaseGetsAStarterTemplateForEveryListOverItsGridColumns) {
  // The database of a first start: no templates' table yet, the list library started.
  Exec("drop table report");
  InitializeListsUnit();
  PrepareDatabase();
  const String made = Value("select count(*) from report");
  PrepareDatabase();  // a later start adds nothing
  EXPECT_EQ(Value("select count(*) from report"), made);

  const char* const lists[] = {"TXianluListFrm",   "TTuanduiListFrm",  "TDanWeiKeHuListFrm", "TGerenKeHuListFrm",
                               "TLvXingSheListFrm", "TJiaMengListFrm",  "TYuangongListFrm",   "TYoukeZixunListFrm",
                               "TBaomingListFrm",  "TTousuListFrm",    "THuoCheListFrm",     "TQiCheListFrm",
                               "TLunChuanListFrm", "TFeijiListFrm",    "TJingdianListFrm",   "TJiudianListFrm",
                               "TCanyinListFrm",   "TGuowuListFrm",    "TDingpiaoListFrm",   "TQianzhengListFrm",
                               "TDaoyouListFrm",   "TCheduiListFrm"};
  const int editorGroups = 6;  // 旅游线路, 团队, 单位客户, 个人客户, 旅行社, 加盟客户
  EXPECT_EQ(made, std::to_string(std::size(lists) + editorGroups));
  for (const char* name : lists) {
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
    layout.SetText(list->Grid()->Layout());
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
  struct Case {
    int Group;
    const char* Title;
    std::function<std::unique_ptr<TQuerySet>()> MakeSet;
  };
  const Case cases[] = {
      {3, "旅游线路详情", [] { return std::unique_ptr<TQuerySet>(new TXianLuSet); }},
      {5, "团队详情", [] { return std::unique_ptr<TQuerySet>(new TTuanDuiSet); }},
      {6, "单位客户详情", [] { return std::unique_ptr<TQuerySet>(new TDanWeiKeHuSet); }},
      {8, "个人客户详情", [] { return std::unique_ptr<TQuerySet>(new TGeRenKeHuSet); }},
      {10, "旅行社详情", [] { return std::unique_ptr<TQuerySet>(new TLvXingSheSet); }},
      {28, "加盟客户详情", [] { return std::unique_ptr<TQuerySet>(new TJiaMengSet); }},
  };
  for (const Case& c : cases) {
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

}  // namespace
