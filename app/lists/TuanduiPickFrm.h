// The tour-group picker window: every tour group in the lists' grid (with the tour-group
// list's saved columns); 确定 or a double-click hands the current group to the callback,
// whose answer decides whether the window closes.
#pragma once

#include <memory>

#include "app/lists/TuanduiPick.h"
#include "app/shell/BaseForms.h"

class TPanel;
class TButton;
class TzrGridcx;

class TTuanduiPickFrm : public TaFrm {
  TRAVEL_CLASS(TTuanduiPickFrm, TaFrm)
public:
  explicit TTuanduiPickFrm(TComponent* AOwner = nullptr);
  ~TTuanduiPickFrm() override;

  TPanel* BtmPanel1;
  TButton *btnOk1, *Button2;
  TzrGridcx* Grid() const { return FGrid; }
  TTuanDuiSet* Set() const { return FSet.get(); }
  TTourGroupPickEvent FOnPick;

  void btnOk1Click(TObject* Sender);
  void QueryGroups(TTuanDuiWhere& Where);

private:
  std::unique_ptr<TTuanDuiSet> FSet;
  std::unique_ptr<TTuanDuiWhere> FWhere;
  TzrGridcx* FGrid = nullptr;
};

// The picker as SelectTourGroup shows it: modal, released afterwards in every case.
bool ShowTourGroupPicker(TTourGroupPickEvent OnPick);
