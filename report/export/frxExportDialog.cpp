#include "report/export/frxExportDialog.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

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

bool TfrxExportDialog::CloseQuery() {
  if (!TForm::CloseQuery()) return false;
  // A page list that is no page numbers is the operator's typing: said on the box, the
  // dialog stays with the focus in it.
  if (ModalResult() != mrOk || !PageNumbersRB->Checked() || frxIsPageRangeText(PageNumbersE->Text())) return true;
  frxErrorMessage(frxPageRangeNotice);
  if (PageNumbersE->CanFocus()) PageNumbersE->SetFocus();
  PageNumbersE->SelectAll();
  return false;
}

void TfrxExportDialog::ApplyLocalization() {
  frxGetResources()->ApplyToForm(this);
  LayOutPageRangeHint();
}

// The hint is written for its language: the Chinese one ends in its example ("例如：
// 1,3,5-12") on a line more than the English one needs. The hint keeps the group's width and
// takes the lines its text needs; the group grows by what the hint needs more, and what
// stands below it moves down with the dialog's bottom.
void TfrxExportDialog::LayOutPageRangeHint() {
  DescrL->SetAutoSize(false);
  const int width = GroupPageRange->Width() - DescrL->Left() - 12;
  const TRect needed = CalcTextRect(DescrL->Font(), DescrL->Caption(), Rect(0, 0, width, 0), DT_WORDBREAK | DT_NOPREFIX);
  DescrL->SetBounds(DescrL->Left(), DescrL->Top(), width, std::max(needed.Height(), 36));
  const int groupBottom = GroupPageRange->Top() + GroupPageRange->Height();
  const int grow = DescrL->Top() + DescrL->Height() + 4 - GroupPageRange->Height();
  if (grow <= 0) return;
  GroupPageRange->SetHeight(GroupPageRange->Height() + grow);
  for (int i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); c != GroupPageRange && c->Top() >= groupBottom) c->SetTop(c->Top() + grow);
  SetClientHeight(ClientHeight() + grow);
}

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
