/*
 * Builds the route search window: criteria controls laid out in three columns, then the grid for
 * the results. The drop-down criteria are filled from the distinct values of the route table. The
 * subclass adds no controls; it only starts a search once the base constructor has finished.
 */
#include "app/lists/XianluList.h"

#include "app/lists/zrDBCtrls.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TXianluList_Frm, TListFrm)
TRAVEL_IMPLEMENT_CLASS(TXianluListFrm, TXianluList_Frm)

TXianluList_Frm::TXianluList_Frm(TComponent* AOwner) : TTableListFrm(AOwner) {
  SetDesignedName("XianluList_Frm");
  SetCaption("线路查询");
  DeleteRight = 1;
  SubjectField = "MingCheng";
  SaveRight = 2;
  ReportGroup = 2;
  SetFindPanelHeight(185);
  // Three columns of criteria; ranges take two short edits side by side.
  const int c1 = 8, c2 = 240, c3 = 472, w = 150, half = 70;
  ComboBox1 = AddCriterionCombo("Quyv", "线路区域", c1, 10, w, TXianLuSet::DistinctQuyv());
  Edit1 = AddCriterionEdit("MingCheng", "线路名称", c2, 10, w);
  Edit2 = AddCriterionEdit("ShiFaDi", "始发地", c3, 10, w);
  Edit3 = AddCriterionEdit("MuDiDi", "目的地", c1, 42, w);
  ComboBox2 = AddCriterionCombo("LieXin", "线路类型", c2, 42, w, TXianLuSet::DistinctLieXin());
  ComboBox3 = AddCriterionCombo("DenJi", "线路等级", c3, 42, w, TXianLuSet::DistinctDenJi());
  Edit4 = AddCriterionEdit("TianShu1", "行程天数", c1, 74, half);
  // The second edit of a range starts 80 after the first, which is 70 wide, so 10 stay between
  // them. The pair ends at 8 + 80 + 70 = 158, level with a full-width control at 8 + 150.
  Edit5 = AddCriterionEdit("TianShu2", "", c1 + 80, 74, half);
  Edit6 = AddCriterionEdit("ShuoMing", "其他说明", c2, 74, w);
  Edit7 = AddCriterionEdit("ChengRenJia1", "成人报价", c3, 74, half);
  Edit8 = AddCriterionEdit("ChengRenJia2", "", c3 + 80, 74, half);
  Edit9 = AddCriterionEdit("ErTongJia1", "儿童报价", c1, 106, half);
  Edit10 = AddCriterionEdit("ErTongJia2", "", c1 + 80, 106, half);
  ComboBox4 = AddCriterionCombo("JiaoTong", "往返交通", c2, 106, w, TXianLuSet::DistinctJiaoTong());
  ComboBox5 = AddCriterionCombo("ShiShu", "食宿标准", c3, 106, w, TXianLuSet::DistinctShiShu());
  SetupGrid(2);
}

TXianluListFrm::TXianluListFrm(TComponent* AOwner) : TXianluList_Frm(AOwner) {
  SetCaption("线路查询");
  // Pressing the button in code takes the same path as the operator's click; the criteria and the
  // grid must exist by then.
  Button1->Click();
}
