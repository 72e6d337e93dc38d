#include "app/lists/StarterTemplates.h"

#include <functional>
#include <memory>
#include <vector>

#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/lists/zrRep.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Strings.h"
#include "report/designer/frxStdWizard.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxViews.h"

namespace {
// A list window's report group, the title its template prints and the table object
// whose visible fields the list's grid shows on a new database.
struct TStarter {
  int Group;
  const char* Title;
  std::function<std::unique_ptr<TQuerySet>()> MakeSet;
};

template <class TSet>
std::unique_ptr<TQuerySet> Make() {
  return std::make_unique<TSet>();
}

const std::vector<TStarter>& Starters() {
  static const std::vector<TStarter> starters = {
      {2, "旅游线路一览表", Make<TXianLuSet>},       {4, "团队一览表", Make<TTuanDuiSet>},
      {7, "单位客户一览表", Make<TDanWeiKeHuSet>},   {9, "个人客户一览表", Make<TGeRenKeHuSet>},
      {11, "旅行社一览表", Make<TLvXingSheSet>},     {29, "加盟客户一览表", Make<TJiaMengSet>},
      {26, "员工一览表", Make<TYuangongSet>},        {24, "游客咨询一览表", Make<TYouKeZiXunSet>},
      {25, "游客报名一览表", Make<TBaomingSet>},     {27, "游客投诉一览表", Make<TTouSuSet>},
      {12, "火车时刻表", Make<THuoCheSet>},          {13, "汽车时刻表", Make<TQiCheSet>},
      {14, "轮船时刻表", Make<TLunChuanSet>},        {15, "飞机时刻表", Make<TFeiJiSet>},
      {16, "景点一览表", Make<TJingDianSet>},        {17, "酒店一览表", Make<TJiuDianSet>},
      {18, "特色餐饮一览表", Make<TCanYinSet>},      {19, "购物场所一览表", Make<TGuoWuSet>},
      {20, "订票点一览表", Make<TDingPiaoSet>},      {21, "签证公司一览表", Make<TQianZhengSet>},
      {22, "导游公司一览表", Make<TDaoYouSet>},      {23, "旅游车队一览表", Make<TCheDuiSet>},
  };
  return starters;
}

// The generation writes field names and English words where the operator reads texts:
// the title, the column captions (the fields' labels, as the grid shows them) and the
// page number.
void UseListTexts(TfrxReport* Report, const TStarter& Starter, TDataSet* Data) {
  for (TfrxComponent* c : Report->AllObjects()) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(c);
    if (memo == nullptr) continue;
    const String text = Trim(memo->Text());
    if (dynamic_cast<TfrxReportTitle*>(memo->Parent()) != nullptr && text == "Report") {
      memo->SetText(Starter.Title);
    } else if (dynamic_cast<TfrxPageHeader*>(memo->Parent()) != nullptr) {
      if (TField* f = Data->FindField(text)) memo->SetText(f->DisplayLabel());
    } else if (text == "Page [Page#]") {
      memo->SetText("第 [Page#] 页");
    }
  }
}
}  // namespace

void CreateStarterTemplates() {
  std::unique_ptr<TfrxStyleSheet> styles = frxStdWizardStyleSheet();
  for (const TStarter& starter : Starters()) {
    std::unique_ptr<TQuerySet> set = starter.MakeSet();
    TDataSet* data = set->Query();
    TRep rep;
    rep.AddDataSets({data});
    TfrxStdReportChoices choices;
    choices.DataSet = rep.ReportDataSets().front();
    for (int i = 0; i < data->FieldCount(); ++i)
      if (data->Fields()[i]->Visible()) choices.Columns.push_back(data->Fields()[i]->FieldName());
    choices.Portrait = false;
    choices.Tabular = true;
    choices.FitWidth = true;
    choices.Styles = styles->Find("Standard");
    frxGenerateStdReport(nullptr, rep.Report(), choices);
    UseListTexts(rep.Report(), starter, data);
    rep.Report()->SetTag(rep.NewReport(starter.Title, starter.Group));
    rep.SaveTemplate();
  }
}
