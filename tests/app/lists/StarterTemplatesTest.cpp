// The report templates a new database starts with: one per list window's report group,
// over the columns the list's grid shows.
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
  EXPECT_EQ(made, std::to_string(std::size(lists)));
  for (const char* name : lists) {
    SCOPED_TRACE(name);
    auto* list = dynamic_cast<TListFrm*>(OpenListWindow(name, name, false));
    ASSERT_NE(list, nullptr);
    int group = -1;
    SetShowReporter([&](const std::vector<TDataSet*>&, int Group) { group = Group; });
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

}  // namespace
