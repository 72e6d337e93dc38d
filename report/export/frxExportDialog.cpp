#include "report/export/frxExportDialog.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxExportDialog, TForm)

namespace {

constexpr int kWidth = 261;

}  // namespace

TfrxExportDialog::TfrxExportDialog(TComponent* AOwner, int ClientHeight, const String& OkName,
                                   const String& CancelName)
    : TForm(AOwner) {
  frxAddExportTexts();
  SetBorderStyle(bsDialog);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetDialogClientSize(this, kWidth, ClientHeight);

  GroupPageRange = AddControl<TGroupBox>(this, "GroupPageRange", 4, 4, kWidth - 8, 124, " Page range  ");
  AllRB = AddControl<TRadioButton>(GroupPageRange, "AllRB", 12, 20, 153, 17, "All");
  AllRB->SetChecked(true);
  CurPageRB = AddControl<TRadioButton>(GroupPageRange, "CurPageRB", 12, 40, 153, 17, "Current page");
  PageNumbersRB = AddControl<TRadioButton>(GroupPageRange, "PageNumbersRB", 12, 60, 77, 17, "Pages:");
  PageNumbersE = AddControl<TEdit>(GroupPageRange, "PageNumbersE", 92, 58, 149, 21, String());
  DescrL = AddControl<TLabel>(GroupPageRange, "DescrL", 12, 84, 229, 36,
                         "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12");
  DescrL->SetWordWrap(true);

  OkB = AddControl<TButton>(this, OkName, kWidth - 164, ClientHeight - 31, 75, 25, "OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = AddControl<TButton>(this, CancelName, kWidth - 84, ClientHeight - 31, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->SetOptions(SaveDialog1->Options() + TOpenOptions{ofOverwritePrompt, ofPathMustExist});
}

void TfrxExportDialog::ApplyLocalization() { frxGetResources()->ApplyToForm(this); }

TModalResult TfrxExportDialog::Execute(TfrxCustomExportFilter* Filter, const std::function<void()>& Accept,
                                       String& FileName) {
  TModalResult result = ShowModal();
  if (result != mrOk) return result;
  Filter->PageNumbers.clear();
  Filter->CurPage = false;
  if (CurPageRB->Checked()) Filter->CurPage = true;
  else if (PageNumbersRB->Checked()) Filter->PageNumbers = PageNumbersE->Text();
  if (Accept) Accept();
  if (SaveDialog1->Execute()) FileName = SaveDialog1->FileName();
  else result = mrCancel;
  return result;
}
