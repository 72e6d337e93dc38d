/*
 * Builds the scenic spot and hotel panels, tying each captioned control to one record field
 * through a member pointer and keeping the name edit as FirstControl.
 */
#include "app/lists/SupplierPanels.h"

TJingDianPanel* MakeJingDianPanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TJingDianPanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "景点名称", 1, 1, &RJingDian::JingDianMingChen);
  p->AddComboBox("ComboBox1", "城市", 1, 2, &RJingDian::ChengShi);
  p->AddEdit("Edit2", "联系人", 2, 1, &RJingDian::LianXiRen);
  p->AddEdit("Edit3", "联系电话", 2, 2, &RJingDian::LianXiDianHua);
  p->AddEdit("Edit6", "说明", 3, 1, &RJingDian::ShuoMing);
  return p;
}

TJiuDianPanel* MakeJiuDianPanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TJiuDianPanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "酒店名称", 1, 1, &RJiuDian::JiuDianMingChen);
  p->AddComboBox("ComboBox1", "城市", 1, 2, &RJiuDian::ChengShi);
  p->AddEdit("Edit2", "联系人", 2, 1, &RJiuDian::LianXiRen);
  p->AddEdit("Edit3", "联系电话", 2, 2, &RJiuDian::LianXiDianHua);
  p->AddComboBox("ComboBox2", "星级", 2, 3, &RJiuDian::DenJi);
  // Added after the star level although its place, 1, 3, comes before 2, 3: the order of the calls
  // does not set the place.
  p->AddEdit("Edit4", "地址", 1, 3, &RJiuDian::DiZhi);
  p->AddEdit("Edit6", "说明", 3, 1, &RJiuDian::ShuoMing);
  return p;
}
