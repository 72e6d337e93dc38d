#include "app/lists/SupplierPanels.h"

TJingDianPanel* MakeJingDianPanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TJingDianPanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "景点名称", 1, 1, 1, &RJingDian::JingDianMingChen);
  p->NameRequired = true;
  p->AddComboBox("ComboBox1", "城市", 1, 2, 4, &RJingDian::ChengShi);
  p->AddEdit("Edit2", "联系人", 2, 1, 2, &RJingDian::LianXiRen);
  p->AddEdit("Edit3", "联系电话", 2, 2, 3, &RJingDian::LianXiDianHua);
  p->AddEdit("Edit6", "说明", 3, 1, 5, &RJingDian::ShuoMing);
  p->SetButtonTabs(6, 7);
  return p;
}

TJiuDianPanel* MakeJiuDianPanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TJiuDianPanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "酒店名称", 1, 1, 1, &RJiuDian::JiuDianMingChen);
  p->NameRequired = true;
  p->AddComboBox("ComboBox1", "城市", 1, 2, 4, &RJiuDian::ChengShi);
  p->AddEdit("Edit2", "联系人", 2, 1, 2, &RJiuDian::LianXiRen);
  p->AddEdit("Edit3", "联系电话", 2, 2, 3, &RJiuDian::LianXiDianHua);
  p->AddComboBox("ComboBox2", "星级", 2, 3, 8, &RJiuDian::DenJi);
  p->AddEdit("Edit4", "地址", 1, 3, 9, &RJiuDian::DiZhi);
  p->AddEdit("Edit6", "说明", 3, 1, 5, &RJiuDian::ShuoMing);
  p->SetButtonTabs(6, 7);
  return p;
}
