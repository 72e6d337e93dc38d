// The edit panels of the eight supplier directories, in their four shapes: scenic spots,
// hotels, places (restaurants, shopping) and contacts (ticket offices, visa agencies,
// guide companies, coach fleets). Every field is text.
#pragma once

#include "app/data/DirectoryTables.h"
#include "app/lists/DirectoryPanel.h"

using TJingDianPanel = TDirectoryEditPanel<RJingDian, TJingDianSet>;
using TJiuDianPanel = TDirectoryEditPanel<RJiuDian, TJiuDianSet>;
template <class TSet>
using TPlacePanel = TDirectoryEditPanel<RPlaceDirectory, TSet>;
template <class TSet>
using TContactPanel = TDirectoryEditPanel<RContactDirectory, TSet>;

TJingDianPanel* MakeJingDianPanel(TComponent* Owner, TWinControl* Parent);
TJiuDianPanel* MakeJiuDianPanel(TComponent* Owner, TWinControl* Parent);

// Restaurants (TCanYinSet) and shopping places (TGuoWuSet).
template <class TSet>
TPlacePanel<TSet>* MakePlacePanel(TComponent* Owner, TWinControl* Parent) {
  using R = RPlaceDirectory;
  auto* p = new TPlacePanel<TSet>(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "场所名称", 1, 1, &R::MingChen);
  p->AddComboBox("ComboBox1", "城市", 1, 2, &R::ChengShi);
  p->AddEdit("Edit4", "地址", 1, 3, &R::DiZhi);
  p->AddEdit("Edit2", "联系人", 2, 1, &R::LianXiRen);
  p->AddEdit("Edit3", "联系电话", 2, 2, &R::DianHua);
  p->AddEdit("Edit6", "说明", 3, 1, &R::ShuoMing);
  return p;
}

// Ticket offices, visa agencies, guide companies and coach fleets.
template <class TSet>
TContactPanel<TSet>* MakeContactPanel(TComponent* Owner, TWinControl* Parent) {
  using R = RContactDirectory;
  auto* p = new TContactPanel<TSet>(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "名称", 1, 1, &R::MingChen);
  p->AddComboBox("ComboBox1", "城市", 1, 2, &R::ChengShi);
  p->AddEdit("Edit4", "地址", 1, 3, &R::DiZhi);
  p->AddEdit("Edit2", "联系人", 2, 1, &R::LianXiRen);
  p->AddEdit("Edit3", "联系电话", 2, 2, &R::DianHua);
  p->AddEdit("Edit7", "Email", 3, 1, &R::Email);
  p->AddEdit("Edit5", "传真", 2, 3, &R::ChuanZhen);
  p->AddEdit("Edit6", "说明", 3, 2, &R::ShuoMing);
  return p;
}
