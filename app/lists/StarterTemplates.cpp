#include "app/lists/StarterTemplates.h"

#include <algorithm>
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
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

namespace {
// A report group, the title its template prints and the table object whose visible fields
// it prints: a list window's group prints them as a table, an editor's group prints its one
// record as captions and values, one field to a line.
struct TStarter {
  int Group;
  const char* Title;
  std::function<std::unique_ptr<TQuerySet>()> MakeSet;
  bool Tabular = true;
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
      // The editors' 打印: the record on screen.
      {3, "旅游线路详情", Make<TXianLuSet>, false},      {5, "团队详情", Make<TTuanDuiSet>, false},
      {6, "单位客户详情", Make<TDanWeiKeHuSet>, false},  {8, "个人客户详情", Make<TGeRenKeHuSet>, false},
      {10, "旅行社详情", Make<TLvXingSheSet>, false},    {28, "加盟客户详情", Make<TJiaMengSet>, false},
  };
  return starters;
}

// The generation writes field names and English words where the operator reads texts:
// the title, the captions (the fields' labels, as the grid and the editor show them) and
// the page number. Its data cells have no text at all, so the designer would show them
// blank: each gets its field's expression, as a cell bound in the designer does.
void UseListTexts(TfrxReport* Report, const TStarter& Starter, TDataSet* Data) {
  for (TfrxComponent* c : Report->AllObjects()) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(c);
    if (memo == nullptr) continue;
    const String text = Trim(memo->Text());
    if (memo->IsDataField() && memo->DataSet() != nullptr && text.empty()) {
      memo->SetText("[" + memo->DataSet()->UserName() + ".\"" + memo->DataField() + "\"]");
    } else if (dynamic_cast<TfrxReportTitle*>(memo->Parent()) != nullptr && text == "Report") {
      memo->SetText(Starter.Title);
    } else if ((dynamic_cast<TfrxPageHeader*>(memo->Parent()) != nullptr ||
                dynamic_cast<TfrxMasterData*>(memo->Parent()) != nullptr) &&
               memo->DataField().empty()) {
      if (TField* f = Data->FindField(text)) memo->SetText(f->DisplayLabel());
    } else if (text == "Page [Page#]") {
      memo->SetText("第 [Page#] 页");
      frxFitTextWidth(memo);
    }
  }
}
// The generation sizes a column to its caption and to the field's display width counted in
// narrow digits, then fits the columns into the page: a Chinese name is wider than that, and
// a memo (a route's programme) has lines of its own. Every caption and value wraps in its
// column, and a row grows to its tallest cell, all cells of the row alike so that their
// frames stay in line: nothing is cut off the page.
void LetRowsStretch(TfrxReport* Report) {
  for (TfrxComponent* c : Report->AllObjects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (dynamic_cast<TfrxPageHeader*>(band) == nullptr && dynamic_cast<TfrxMasterData*>(band) == nullptr) continue;
    for (TfrxComponent* o : band->Objects())
      if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(o)) {
        memo->SetWordWrap(true);
        memo->SetStretchMode(smMaxHeight);
      }
    band->SetStretched(true);
  }
}
// A record's captions and values, one field to a line: the generation sizes each value to
// the field's display width, which cuts long names, and a memo (a route's programme) would
// print one line of many. Values run to the right edge; a memo or other long text stands
// full-width under its caption and grows with its text.
void LayOutRecord(TfrxReport* Report, TDataSet* Data) {
  auto* page = dynamic_cast<TfrxReportPage*>(Report->GetPage(0));
  TfrxMasterData* master = nullptr;
  for (TfrxComponent* c : Report->AllObjects())
    if ((master = dynamic_cast<TfrxMasterData*>(c)) != nullptr) break;
  if (page == nullptr || master == nullptr) return;
  const double width = (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4;
  std::vector<TfrxCustomMemoView*> captions, values;
  for (TfrxComponent* c : master->Objects())
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c)) (m->DataField().empty() ? captions : values).push_back(m);
  if (captions.size() != values.size()) return;
  double captionWidth = 0;
  for (TfrxCustomMemoView* m : captions) captionWidth = std::max(captionWidth, m->CalcWidth());
  const double line = 18.89765, gap = 18.89765;
  double y = 0;
  for (size_t i = 0; i < captions.size(); ++i) {
    captions[i]->SetBounds(0, y, captionWidth, line);
    TField* field = Data->FindField(values[i]->DataField());
    if (field != nullptr && field->IsBlob()) {
      y += line;
      values[i]->SetBounds(0, y, width, line);
    } else {
      values[i]->SetBounds(captionWidth + gap, y, width - captionWidth - gap, line);
    }
    // A value longer than its line wraps onto more lines, and the fields below move down.
    values[i]->SetWordWrap(true);
    values[i]->SetStretchMode(smActualHeight);
    y += line;
  }
  master->SetHeight(y);
  master->SetStretched(true);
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
    choices.Portrait = !starter.Tabular;
    choices.Tabular = starter.Tabular;
    choices.FitWidth = true;
    choices.Styles = styles->Find("Standard");
    frxGenerateStdReport(nullptr, rep.Report(), choices);
    UseListTexts(rep.Report(), starter, data);
    if (starter.Tabular) LetRowsStretch(rep.Report());
    else LayOutRecord(rep.Report(), data);
    rep.Report()->SetTag(rep.NewReport(starter.Title, starter.Group));
    rep.SaveTemplate();
  }
}
