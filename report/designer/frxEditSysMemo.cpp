/*
 * Builds the text of a system-text object from one of three sources, chosen by radio button: a
 * system variable, an aggregate or free text. FormShow fills the lists and picks the source that
 * fits the incoming Text; FormHide replaces Text after OK. Within the aggregate part the choices
 * cascade: a band selects its data set, the data set fills the field list, and a change of data
 * set or field clears the expression. AggregateText then joins these choices into one bracketed
 * call.
 */
#include "report/designer/frxEditSysMemo.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxEditExpr.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxSysMemoEditorForm, TForm)

namespace {

using travel::preview::Make;

}  // namespace

TfrxSysMemoEditorForm::TfrxSysMemoEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  // An explicit designer wins over the owner. With neither, FDesigner and FReport stay null, and
  // the later steps test for that, leaving the band and data set lists empty.
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  if (FDesigner != nullptr) FReport = FDesigner->Report();
  SetBorderStyle(bsDialog);
  SetCaption("System Memo");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  SysVariableRB = Make<TRadioButton>(this, this, "SysVariableRB", 8, 8, 150, 17, "System variable");
  SysVariableRB->SetChecked(true);
  GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 8, 28, 274, 49);
  SysVariableCB = Make<TComboBox>(this, GroupBox1, "SysVariableCB", 8, 18, 257, 21);
  AggregateRB = Make<TRadioButton>(this, this, "AggregateRB", 8, 84, 150, 17, "Aggregate value");
  AggregatePanel = Make<TGroupBox>(this, this, "AggregatePanel", 8, 104, 274, 221);
  DataBandL = Make<TLabel>(this, AggregatePanel, "DataBandL", 8, 20, 90, 13, "Data band");
  DataBandCB = Make<TComboBox>(this, AggregatePanel, "DataBandCB", 104, 16, 161, 21);
  DataBandCB->SetStyle(csDropDownList);
  DataSetL = Make<TLabel>(this, AggregatePanel, "DataSetL", 8, 48, 90, 13, "DataSet");
  DataSetCB = Make<TComboBox>(this, AggregatePanel, "DataSetCB", 104, 44, 161, 21);
  DataSetCB->SetStyle(csDropDownList);
  DataFieldL = Make<TLabel>(this, AggregatePanel, "DataFieldL", 8, 76, 90, 13, "DataField");
  DataFieldCB = Make<TComboBox>(this, AggregatePanel, "DataFieldCB", 104, 72, 161, 21);
  DataFieldCB->SetStyle(csDropDownList);
  FunctionL = Make<TLabel>(this, AggregatePanel, "FunctionL", 8, 104, 90, 13, "Function");
  FunctionCB = Make<TComboBox>(this, AggregatePanel, "FunctionCB", 104, 100, 161, 21);
  FunctionCB->SetStyle(csDropDownList);
  // These words go unchanged into the built text, and AggregateText compares against "COUNT", so
  // they must not be translated.
  for (const char* f : {"SUM", "MIN", "MAX", "AVG", "COUNT"}) FunctionCB->Items()->Add(f);
  FunctionCB->SetItemIndex(0);
  ExpressionL = Make<TLabel>(this, AggregatePanel, "ExpressionL", 8, 132, 90, 13, "Expression");
  ExpressionE = Make<TfrxComboEdit>(this, AggregatePanel, "ExpressionE", 104, 128, 161, 21);
  CountInvisibleCB =
      Make<TCheckBox>(this, AggregatePanel, "CountInvisibleCB", 8, 164, 257, 17, "Count invisible bands");
  RunningTotalCB = Make<TCheckBox>(this, AggregatePanel, "RunningTotalCB", 8, 188, 257, 17, "Running total");
  TextRB = Make<TRadioButton>(this, this, "TextRB", 8, 330, 150, 17, "Text");
  GroupBox2 = Make<TGroupBox>(this, this, "GroupBox2", 8, 346, 274, 36);
  TextE = Make<TEdit>(this, GroupBox2, "TextE", 8, 10, 257, 21);
  OKB = Make<TButton>(this, this, "OKB", 124, 386, 75, 25, "OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 206, 386, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 290, 416);

  DataBandCB->OnChange = [this](TObject* Sender) { DataBandCBChange(Sender); };
  DataSetCB->OnChange = [this](TObject* Sender) { DataSetCBChange(Sender); };
  // A typed expression takes precedence over the field in AggregateText, so it has to be cleared
  // for the newly chosen field to count.
  DataFieldCB->OnChange = [this](TObject*) { ExpressionE->SetText(""); };
  ExpressionE->OnButtonClick = [this](TObject* Sender) { ExpressionEButtonClick(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
  for (int i = 1; i <= 6; ++i) SysVariableCB->Items()->Add(frxResString("vt" + std::to_string(i)));
}

void TfrxSysMemoEditorForm::FormShow(TObject*) {
  // Captions can change with the language, so the width comes from the measured text plus 24
  // pixels. DT_CALCRECT measures without drawing.
  for (TRadioButton* rb : {SysVariableRB, AggregateRB, TextRB})
    rb->SetWidth(CalcTextRect(rb->Font(), rb->Caption(), TRect{0, 0, 1000, 100}, DT_SINGLELINE | DT_CALCRECT).Width() + 24);
  DataBandCB->Items()->Clear();
  if (FDesigner != nullptr)
    for (TfrxComponent* c : FDesigner->Objects())
      if (dynamic_cast<TfrxDataBand*>(c) != nullptr) DataBandCB->Items()->Add(c->Name());
  DataSetCB->Items()->Clear();
  if (FReport != nullptr) FReport->GetDatasetList(DataSetCB->Items(), true);
  // The object's text ends with the line break of its last line.
  String text = Text;
  // Removes one line break at most, so that the text can match a list entry: "ab\r\n" has 4
  // characters and is cut to 2. Further breaks are kept.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  else if (!text.empty() && text.back() == '\n') text.pop_back();
  if (AggregateOnly) {
    SetCaption(frxResString("agAggregate"));
    // The radio button is hidden below but must still be checked, because FormHide reads it to
    // choose the source.
    AggregateRB->SetChecked(true);
    for (TControl* c : std::initializer_list<TControl*>{SysVariableRB, AggregateRB, TextRB, SysVariableCB, TextE,
                                                        GroupBox1, GroupBox2})
      c->SetVisible(false);
    AggregatePanel->SetTop(4);
    // Closes the gap left by the hidden controls. With the panel height of 221 set in the
    // constructor, the buttons move to 239 and the client height becomes 272.
    OKB->SetTop(AggregatePanel->Height() + 18);
    CancelB->SetTop(OKB->Top());
    SetClientHeight(OKB->Top() + 33);
  } else if (!text.empty() && SysVariableCB->Items()->IndexOf(text) < 0) {
    TextRB->SetChecked(true);
    TextE->SetText(text);
    if (TextE->CanFocus()) TextE->SetFocus();
  } else {
    SysVariableRB->SetChecked(true);
    SysVariableCB->SetText(text);
    // IndexOf gives -1 for an empty text that is not listed, which leaves no entry selected.
    SysVariableCB->SetItemIndex(SysVariableCB->Items()->IndexOf(text));
  }
}

void TfrxSysMemoEditorForm::FormHide(TObject*) {
  // Any other way of closing leaves Text as the caller set it.
  if (ModalResult() != mrOk) return;
  if (AggregateRB->Checked()) Text = AggregateText();
  else if (SysVariableRB->Checked()) Text = SysVariableCB->Text();
  else Text = TextE->Text();
}

void TfrxSysMemoEditorForm::DataBandCBChange(TObject*) {
  if (FDesigner == nullptr || FReport == nullptr) return;
  for (TfrxComponent* c : FDesigner->Objects()) {
    auto* band = dynamic_cast<TfrxDataBand*>(c);
    if (band == nullptr || band->Name() != DataBandCB->Text()) continue;
    TfrxDataSet* ds = band->DataSet();
    // A band without a data set, or with a TfrxUserDataSet, leaves the current data set choice
    // alone.
    if (ds != nullptr && dynamic_cast<TfrxUserDataSet*>(ds) == nullptr) {
      DataSetCB->SetItemIndex(DataSetCB->Items()->IndexOf(FReport->GetAlias(ds)));
      // Setting the index from code does not raise OnChange in the VCL, so the field list is
      // refreshed by hand.
      DataSetCBChange(nullptr);
    }
    return;
  }
}

void TfrxSysMemoEditorForm::DataSetCBChange(TObject*) {
  DataFieldCB->Items()->Clear();
  // The box holds the report's names for its data sets, so the lookup goes through the report. If
  // none is found, the field list stays empty.
  TfrxDataSet* ds = FReport != nullptr ? FReport->GetDataset(DataSetCB->Text()) : nullptr;
  if (ds != nullptr) ds->GetFieldList(DataFieldCB->Items());
  ExpressionE->SetText("");
}

void TfrxSysMemoEditorForm::ExpressionEButtonClick(TObject*) {
  String s = ExpressionE->Text();
  bool ok = FDesigner != nullptr ? FDesigner->EditExpression(s) : frxEditExpression(this, FReport, s);
  // A cancelled or emptied edit keeps the previous expression.
  if (ok && !s.empty()) ExpressionE->SetText(s);
}

// SUM over field Price of data set Orders, with band Data1 and both boxes ticked, gives
// [SUM(<Orders."Price">,Data1,3)]. COUNT takes no value argument, so with the running total alone
// it gives [COUNT(Data1,2)].
String TfrxSysMemoEditorForm::AggregateText() {
  String f = FunctionCB->Text();
  String band = DataBandCB->Text();
  // The two options are added as bits: 1 for invisible bands, 2 for the running total, 3 for both.
  // Zero is left out of the text.
  int flags = (CountInvisibleCB->Checked() ? 1 : 0) + (RunningTotalCB->Checked() ? 2 : 0);
  String s;
  if (f != "COUNT") {
    String arg = ExpressionE->Text();
    if (arg.empty()) arg = "<" + DataSetCB->Text() + ".\"" + DataFieldCB->Text() + "\">";
    // The flags come after the band in the argument list, so without a band they are dropped as
    // well.
    if (!band.empty()) {
      arg += "," + band;
      if (flags != 0) arg += "," + std::to_string(flags);
    }
    s = f + "(" + arg + ")";
  } else {
    s = "COUNT(" + band;
    if (flags != 0) s += "," + std::to_string(flags);
    s += ")";
  }
  return "[" + s + "]";
}
