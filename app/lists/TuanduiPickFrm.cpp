/*
 * Runs the modal choice of a tour group. The constructor builds the buttons, ties the grid to the
 * query of its own table object and loads the groups; ShowTourGroupPicker then hands over the
 * callback and shows the window. 确定 and a double-click share one handler, which reads the current
 * row and makes the callback's answer the modal result.
 */
#include "app/lists/TuanduiPickFrm.h"

#include "app/lists/zrDBGrids.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxGridDBTableView.h"

TRAVEL_IMPLEMENT_CLASS(TTuanduiPickFrm, TaFrm)

// 确定 and the grid's double-click run the handler by name, as a stored form and a script do.
TRAVEL_PUBLISHED_METHODS(TTuanduiPickFrm) { M.Method("btnOk1Click", &TTuanduiPickFrm::btnOk1Click); }

TTuanduiPickFrm::TTuanduiPickFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetDesignedName("TuanduiPickFrm");
  SetCaption("选择团队");
  SetWidth(700);
  SetHeight(500);
  BtmPanel1 = new TPanel(this);
  BtmPanel1->SetName("BtmPanel1");
  BtmPanel1->SetCaption("");
  BtmPanel1->SetParent(this);
  BtmPanel1->SetAlign(alBottom);
  BtmPanel1->SetHeight(38);
  btnOk1 = new TButton(this);
  btnOk1->SetName("btnOk1");
  btnOk1->SetParent(BtmPanel1);
  btnOk1->SetCaption("确定");
  // Measured from the right edge: 取消 starts at 85 and is 75 wide, leaving 10 free; 确定 starts at
  // 170 and ends at 95, leaving 10 between the two.
  btnOk1->SetBounds(BtmPanel1->ClientWidth() - 170, 7, 75, 25);
  btnOk1->SetAnchors({akTop, akRight});
  btnOk1->OnClick = MethodAddress(this, "btnOk1Click");
  Button2 = new TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(BtmPanel1);
  Button2->SetCaption("取消");
  Button2->SetBounds(BtmPanel1->ClientWidth() - 85, 7, 75, 25);
  Button2->SetAnchors({akTop, akRight});
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);

  FSet = std::make_unique<TTuanDuiSet>();
  FGrid = new TzrGridcx(this);
  FGrid->AfterConstruction();
  FGrid->SetParent(this);
  FGrid->SetAlign(alClient);
  FGrid->SetTag(3);
  FGrid->SetDataSet(FSet->Query());
  FGrid->LoadLayout(FGrid->Tag());
  FGrid->View()->OptionsView()->SetIndicator(true);
  FGrid->OnDblClick = MethodAddress(this, "btnOk1Click");
  FWhere = std::make_unique<TTuanDuiWhere>();
  QueryGroups(*FWhere);
}

TTuanduiPickFrm::~TTuanduiPickFrm() {
  // The grid goes before the table object whose query it shows.
  DestroyComponents();
}

void TTuanduiPickFrm::QueryGroups(TTuanDuiWhere& Where) { FSet->Query(Where); }

void TTuanduiPickFrm::btnOk1Click(TObject*) {
  // Disabling 确定 does not stop a double-click on the grid, so a missing callback is tested here as
  // well. With no groups there is no row to read.
  if (!FOnPick || FSet->Query()->IsEmpty()) return;
  RTuanDui group{};
  FSet->ReadRecord(group);
  SetModalResult(FOnPick(group));
}

bool ShowTourGroupPicker(TTourGroupPickEvent OnPick) {
  TTuanduiPickFrm picker(nullptr);
  picker.AfterConstruction();
  picker.FOnPick = std::move(OnPick);
  picker.btnOk1->SetEnabled(bool(picker.FOnPick));
  return picker.ShowModal() == mrOk;
}
