/*
 * Offers data sets in a check list and makes the ticked ones the report's data set list. FormShow
 * fills the list and ticks what the report already uses; FormHide writes the ticks back after OK.
 * Each row carries its data set as the attached object, which ties the two steps together, so
 * Report has to be set before the form is shown.
 */
#include "report/designer/frxEditReportData.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxReportDataForm, TForm)

TfrxReportDataForm::TfrxReportDataForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Select Report Datasets");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  DatasetsLB = new TCheckListBox(this);
  DatasetsLB->SetName("DatasetsLB");
  DatasetsLB->SetParent(this);
  DatasetsLB->SetBounds(8, 8, 241, 201);
  OKB = new TButton(this);
  OKB->SetName("OKB");
  OKB->SetParent(this);
  OKB->SetBounds(94, 216, 75, 25);
  OKB->SetCaption("OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = new TButton(this);
  CancelB->SetName("CancelB");
  CancelB->SetParent(this);
  CancelB->SetBounds(174, 216, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 257, 249);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxReportDataForm::FormShow(TObject*) {
  // The data sets the report enables, when it names any; else every live one.
  TStringList sets;
  TfrxReportDataSets* enabled = Report != nullptr ? Report->EnabledDataSets() : nullptr;
  if (enabled != nullptr && enabled->Count() > 0) {
    // Entries without a live data set are skipped. If that leaves nothing, the list stays empty
    // and does not fall back to the global data sets.
    for (int i = 0; i < enabled->Count(); ++i)
      if (TfrxDataSet* ds = enabled->Items(i)->DataSet()) sets.AddObject(ds->UserName(), ds);
  } else {
    frxListGlobalDataSets(&sets);
  }
  // The attached objects move with their names, so a sorted row still leads to its own data set.
  sets.Sort();
  DatasetsLB->Items()->Assign(&sets);
  for (int i = 0; i < DatasetsLB->Items()->Count(); ++i) {
    auto* ds = dynamic_cast<TfrxDataSet*>(DatasetsLB->Items()->Objects(i));
    DatasetsLB->SetChecked(i, Report != nullptr && ds != nullptr && Report->DataSets()->Find(ds) != nullptr);
  }
}

void TfrxReportDataForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || Report == nullptr) return;
  // The report's list is rebuilt from the ticks, so a data set it used that was not offered here
  // is gone after OK.
  Report->DataSets()->Clear();
  for (int i = 0; i < DatasetsLB->Items()->Count(); ++i)
    if (DatasetsLB->Checked(i))
      if (auto* ds = dynamic_cast<TfrxDataSet*>(DatasetsLB->Items()->Objects(i))) Report->DataSets()->Add(ds);
}
