/*
 * Edits what a group header breaks on, either a data set field or a free expression, together with
 * its paging and outline options. FormShow splits the stored condition to decide which of the two
 * modes applies, and FormHide builds a condition string again from the active mode. The data set
 * box drives the field box, and the radio buttons decide which inputs are enabled. GroupHeader
 * must be set before showing; without it the form neither loads nor saves anything.
 */
#include "report/designer/frxEditGroup.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxGroupEditorForm, TForm)

namespace {

using travel::preview::Make;

}  // namespace

TfrxGroupEditorForm::TfrxGroupEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  // An explicit designer comes first, then an owner that is one. If both fail, FDesigner stays
  // null and the expression button opens the editor itself.
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  SetBorderStyle(bsDialog);
  SetCaption("Group");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  BreakOnL = Make<TGroupBox>(this, this, "BreakOnL", 8, 4, 261, 137, "Break on");
  DataFieldRB = Make<TRadioButton>(this, BreakOnL, "DataFieldRB", 8, 18, 240, 17, "Data field");
  DataFieldRB->SetChecked(true);
  DataSetCB = Make<TComboBox>(this, BreakOnL, "DataSetCB", 24, 38, 229, 21);
  // Drop-down lists allow no free typing, so the data set and field names can only come from the
  // lists.
  DataSetCB->SetStyle(csDropDownList);
  DataFieldCB = Make<TComboBox>(this, BreakOnL, "DataFieldCB", 24, 64, 229, 21);
  DataFieldCB->SetStyle(csDropDownList);
  ExpressionRB = Make<TRadioButton>(this, BreakOnL, "ExpressionRB", 8, 90, 240, 17, "Expression");
  ExpressionE = Make<TfrxComboEdit>(this, BreakOnL, "ExpressionE", 24, 110, 229, 21);
  OptionsL = Make<TGroupBox>(this, this, "OptionsL", 8, 146, 261, 85, "Options");
  KeepGroupTogetherCB = Make<TCheckBox>(this, OptionsL, "KeepGroupTogetherCB", 8, 18, 240, 17, "Keep group together");
  StartNewPageCB = Make<TCheckBox>(this, OptionsL, "StartNewPageCB", 8, 38, 240, 17, "Start new page");
  OutlineCB = Make<TCheckBox>(this, OptionsL, "OutlineCB", 8, 58, 240, 17, "Show in outline");
  OKB = Make<TButton>(this, this, "OKB", 114, 238, 75, 25, "OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 194, 238, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 277, 271);

  DataSetCB->OnChange = [this](TObject* Sender) { DataSetCBChange(Sender); };
  DataFieldRB->OnClick = [this](TObject* Sender) { DataFieldRBClick(Sender); };
  // Both radio buttons share one handler, which looks at DataFieldRB alone, because exactly one of
  // the two modes is in force.
  ExpressionRB->OnClick = [this](TObject* Sender) { DataFieldRBClick(Sender); };
  ExpressionE->OnButtonClick = [this](TObject* Sender) { ExpressionEButtonClick(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxGroupEditorForm::FormShow(TObject*) {
  if (GroupHeader == nullptr) return;
  // Set before anything else because DataSetCBChange looks up data sets through FReport.
  FReport = GroupHeader->Report();
  DataSetCB->Items()->Clear();
  if (FReport != nullptr) FReport->GetDatasetList(DataSetCB->Items(), true);
  String condition = GroupHeader->Condition();
  TfrxDataSet* ds = nullptr;
  String field;
  // ds and field start out empty, so if the split is skipped or finds nothing, the condition is
  // treated as an expression below.
  if (FReport != nullptr && !condition.empty()) FReport->SplitDataSetField(condition, ds, field);
  if (condition.empty()) {
    // A new group starts on the first data set, or on no row when the report offers none.
    DataSetCB->SetItemIndex(DataSetCB->Items()->Count() > 0 ? 0 : -1);
    DataSetCBChange(nullptr);
    DataFieldRB->SetChecked(true);
    if (DataFieldCB->CanFocus()) DataFieldCB->SetFocus();
  } else if (ds != nullptr && !field.empty()) {
    DataSetCB->SetItemIndex(DataSetCB->Items()->IndexOf(FReport->GetAlias(ds)));
    // The field list has to be rebuilt for this data set before the next line can find the field
    // in it.
    DataSetCBChange(nullptr);
    DataFieldCB->SetItemIndex(DataFieldCB->Items()->IndexOf(field));
    DataFieldRB->SetChecked(true);
    if (DataFieldCB->CanFocus()) DataFieldCB->SetFocus();
  } else {
    // Everything that is not a plain data set field lands here and is shown unchanged.
    ExpressionE->SetText(condition);
    ExpressionRB->SetChecked(true);
    if (ExpressionE->CanFocus()) ExpressionE->SetFocus();
  }
  KeepGroupTogetherCB->SetChecked(GroupHeader->KeepTogether());
  StartNewPageCB->SetChecked(GroupHeader->StartNewPage());
  // The header stores a text, not a flag: the box is checked when that text has more than white
  // space.
  OutlineCB->SetChecked(!Trim(GroupHeader->OutlineText()).empty());
  // Called last, and without a sender, to match the enabled inputs to the mode chosen above.
  DataFieldRBClick(nullptr);
}

void TfrxGroupEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || GroupHeader == nullptr) return;
  // Data set Orders with field City gives Orders."City", the form that FormShow hands to
  // SplitDataSetField the next time. The expression is taken as typed.
  String condition = DataFieldRB->Checked() ? DataSetCB->Text() + ".\"" + DataFieldCB->Text() + "\"" : ExpressionE->Text();
  GroupHeader->SetCondition(condition);
  GroupHeader->SetKeepTogether(KeepGroupTogetherCB->Checked());
  GroupHeader->SetStartNewPage(StartNewPageCB->Checked());
  // The outline shows the same expression the group breaks on. Unchecking the box clears the text,
  // which FormShow then reads as "off".
  GroupHeader->SetOutlineText(OutlineCB->Checked() ? condition : String());
}

void TfrxGroupEditorForm::DataSetCBChange(TObject*) {
  DataFieldCB->Items()->Clear();
  // The box holds the data set's name as listed by the report. When no data set is found, the
  // field list stays empty.
  TfrxDataSet* ds = FReport != nullptr ? FReport->GetDataset(DataSetCB->Text()) : nullptr;
  if (ds != nullptr) ds->GetFieldList(DataFieldCB->Items());
}

void TfrxGroupEditorForm::DataFieldRBClick(TObject*) {
  bool field = DataFieldRB->Checked();
  DataSetCB->SetEnabled(field);
  DataFieldCB->SetEnabled(field);
  ExpressionE->SetEnabled(!field);
}

// The editor works on the copy s, so Cancel leaves the box alone. An emptied expression is not
// taken over either, even after OK.
void TfrxGroupEditorForm::ExpressionEButtonClick(TObject*) {
  String s = ExpressionE->Text();
  bool ok = FDesigner != nullptr ? FDesigner->EditExpression(s) : frxEditExpression(this, FReport, s);
  if (ok && !s.empty()) ExpressionE->SetText(s);
}
