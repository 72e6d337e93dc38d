/*
 * Lets a user edit a barcode object in the report designer, through a modal dialog and two context
 * menu switches, and registers both with the designer. Edit hands the selected view to the dialog;
 * showing the form copies the view's settings into the controls, and hiding it after OK copies
 * them back, so the view stays untouched while the dialog is open. In between, changes of type,
 * options or rotation repaint a sample barcode drawn from the controls rather than from the view.
 * The menu switches bypass the dialog and write straight to the selected barcodes.
 */
#include "report/designer/frxBarcodeEditor.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxrcDesgn.h"
#include "report/export/Barcode.h"
#include "report/export/frxBarcode.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxBarcodeEditor, TfrxViewEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxBarcodeEditorForm, TForm)

// The zoom steps are offered by name, for a form that binds them to buttons of its own.
TRAVEL_PUBLISHED_METHODS(TfrxBarcodeEditorForm) {
  M.Method("UpBClick", &TfrxBarcodeEditorForm::UpBClick);
  M.Method("DownBClick", &TfrxBarcodeEditorForm::DownBClick);
}

bool TfrxBarcodeEditor::Edit() {
  auto* view = dynamic_cast<TfrxBarCodeView*>(Component());
  // A null component also ends here, since dynamic_cast of a null pointer gives null.
  if (view == nullptr) return false;
  TfrxBarcodeEditorForm f(Designer(), Designer());
  // Must be set before ShowModal, because FormShow and FormHide read and write the view through
  // this pointer. The new values are already in the view when ShowModal returns mrOk; after
  // Cancel, FormHide has written nothing.
  f.BarCode = view;
  return f.ShowModal() == mrOk;
}

void TfrxBarcodeEditor::FillContextMenu() {
  auto* view = dynamic_cast<TfrxBarCodeView*>(Component());
  if (view == nullptr) return;
  // Tags 1 and 2 are the contract with ApplyMenuItem, which tells the two switches apart by these
  // numbers. The ticks show the state of the edited component alone, even when several objects are
  // selected.
  AddMenuItem(frxResString("bcCalcChecksum"), 1, view->CalcCheckSum());
  AddMenuItem(frxResString("bcShowText"), 2, view->ShowText());
  TfrxViewEditor::FillContextMenu();
}

bool TfrxBarcodeEditor::ApplyMenuItem(int Tag, bool Checked) {
  // The base class sees every tag first, and its result is kept so that a change made there is
  // still reported when no barcode here is touched.
  bool viewChanged = TfrxViewEditor::ApplyMenuItem(Tag, Checked);
  if (Designer() == nullptr || (Tag != 1 && Tag != 2)) return viewChanged;
  bool changed = false;
  for (TfrxComponent* c : Designer()->SelectedObjects()) {
    auto* view = dynamic_cast<TfrxBarCodeView*>(c);
    // A mixed selection is allowed: objects that are not barcodes, and barcodes locked against
    // modification, are passed over while the rest take the new state.
    if (view == nullptr || view->Restrictions().Contains(rfDontModify)) continue;
    if (Tag == 1) view->SetCalcCheckSum(Checked);
    else view->SetShowText(Checked);
    // Counts as a change even if the view already had this value, because the old state is not
    // compared.
    changed = true;
  }
  return changed || viewChanged;
}

namespace {

using travel::preview::Make;

}  // namespace

TfrxBarcodeEditorForm::TfrxBarcodeEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  // The designer may be left out of the call; an owner that is itself a designer then takes its
  // place. If neither applies the pointer stays null, which ExprBtnClick allows for.
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  SetBorderStyle(bsDialog);
  SetCaption("Barcode editor");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  CodeLbl = Make<TLabel>(this, this, "CodeLbl", 8, 8, 100, 13, "Code");
  CodeE = Make<TfrxComboEdit>(this, this, "CodeE", 8, 24, 201, 21);
  CodeE->SetText("0");
  TypeLbl = Make<TLabel>(this, this, "TypeLbl", 8, 52, 100, 13, "Type of Bar");
  TypeCB = Make<TComboBox>(this, this, "TypeCB", 8, 68, 201, 21);
  TypeCB->SetStyle(csDropDownList);
  TypeCB->SetDropDownCount(12);
  OptionsLbl = Make<TGroupBox>(this, this, "OptionsLbl", 8, 96, 201, 85, "Options");
  // Controls inside a group box are placed relative to that box, not to the form.
  CalcCheckSumCB = Make<TCheckBox>(this, OptionsLbl, "CalcCheckSumCB", 8, 16, 185, 17, "Calc Checksum ");
  ViewTextCB = Make<TCheckBox>(this, OptionsLbl, "ViewTextCB", 8, 36, 185, 17, "Text");
  ZoomLbl = Make<TLabel>(this, OptionsLbl, "ZoomLbl", 8, 60, 40, 13, "Zoom:");
  ZoomE = Make<TEdit>(this, OptionsLbl, "ZoomE", 56, 56, 45, 21);
  ZoomE->SetText("1");
  UpDown1 = Make<TUpDown>(this, OptionsLbl, "UpDown1", 101, 56, 16, 21);
  UpDown1->SetMin(0);
  UpDown1->SetAssociate(ZoomE);
  UpDown1->SetPosition(1);
  RotationLbl = Make<TGroupBox>(this, this, "RotationLbl", 8, 186, 201, 61, "Rotation");
  Rotation0RB = Make<TRadioButton>(this, RotationLbl, "Rotation0RB", 8, 16, 90, 17, "0°");
  Rotation0RB->SetChecked(true);
  Rotation90RB = Make<TRadioButton>(this, RotationLbl, "Rotation90RB", 8, 36, 90, 17, "90°");
  Rotation180RB = Make<TRadioButton>(this, RotationLbl, "Rotation180RB", 104, 16, 90, 17, "180°");
  Rotation270RB = Make<TRadioButton>(this, RotationLbl, "Rotation270RB", 104, 36, 90, 17, "270°");
  ExampleBvl = Make<TBevel>(this, this, "ExampleBvl", 216, 8, 315, 209);
  // Sits two pixels inside the bevel on each side, so painting leaves the frame visible: 216 + 2 =
  // 218 across, and 315 - 4 = 311 wide.
  ExamplePB = Make<TPaintBox>(this, this, "ExamplePB", 218, 10, 311, 205);
  OkB = Make<TButton>(this, this, "OkB", 376, 224, 75, 25, "OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 456, 224, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 539, 255);

  CodeE->OnButtonClick = [this](TObject* Sender) { ExprBtnClick(Sender); };
  auto repaint = [this](TObject*) { ExamplePB->Invalidate(); };
  TypeCB->OnChange = repaint;
  // The list type is spelled out because check boxes and radio buttons are different pointer types
  // that meet in TButtonControl. The code and zoom fields are not hooked up, as the example uses
  // neither.
  for (TButtonControl* c : std::initializer_list<TButtonControl*>{CalcCheckSumCB, ViewTextCB, Rotation0RB, Rotation90RB,
                                                                  Rotation180RB, Rotation270RB})
    c->OnClick = repaint;
  ExamplePB->OnPaint = [this](TObject* Sender) { ExamplePBPaint(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  // A zoom that is no number is the operator's typing: said on the field, the dialog stays.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    double zoom = 0;
    // The check applies to OK alone, so Cancel closes the dialog even with an unreadable zoom. The
    // parsed number is dropped here; FormHide reads the field again.
    if (ModalResult() == mrOk && !ZoomTyped(zoom)) CanClose = false;
  };
  frxGetResources()->ApplyToForm(this);
}

// Returns true with the number in Zoom, or warns, marks the field and returns false with Zoom
// unchanged. The close check and both zoom steps share it.
bool TfrxBarcodeEditorForm::ZoomTyped(double& Zoom) {
  try {
    Zoom = frxStrToFloat(ZoomE->Text());
    return true;
  } catch (const EConvertError&) {
    // The message takes the field's name from its label, so it follows whatever caption the label
    // has; "Zoom:" is cut to "Zoom".
    String name = Trim(ZoomLbl->Caption());
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    MessageDlg(name + "：请输入一个数字。", mtWarning, TMsgDlgButtons{mbOK}, 0);
    if (Visible() && ZoomE->CanFocus()) ZoomE->SetFocus();
    // With the whole text selected, the next key typed replaces the bad entry.
    ZoomE->SelectAll();
    return false;
  }
}

int TfrxBarcodeEditorForm::ChosenRotation() const {
  if (Rotation90RB->Checked()) return 90;
  if (Rotation180RB->Checked()) return 180;
  if (Rotation270RB->Checked()) return 270;
  // Stands for the 0° button and also for no button checked.
  return 0;
}

void TfrxBarcodeEditorForm::FormShow(TObject*) {
  // Cleared first, since the form may be shown more than once and the names would otherwise pile
  // up.
  TypeCB->Items()->Clear();
  // The position in this list is later cast to TfrxBarcodeType and back, so BCdata must keep the
  // order of that enumeration.
  for (const TBCdata& d : BCdata) TypeCB->Items()->Add(d.Name);
  // Without a barcode the type list is still filled, and the other controls keep the values set in
  // the constructor.
  if (BarCode == nullptr) return;
  CodeE->SetText(BarCode->Expression());
  TypeCB->SetItemIndex(static_cast<int>(BarCode->BarType()));
  CalcCheckSumCB->SetChecked(BarCode->CalcCheckSum());
  ViewTextCB->SetChecked(BarCode->ShowText());
  ZoomE->SetText(FloatToStr(BarCode->Zoom()));
  switch (BarCode->Rotation()) {
    case 90: Rotation90RB->SetChecked(true); break;
    case 180: Rotation180RB->SetChecked(true); break;
    case 270: Rotation270RB->SetChecked(true); break;
    // An angle other than 90, 180 or 270 shows as 0°, and OK then stores 0.
    default: Rotation0RB->SetChecked(true); break;
  }
  ExamplePB->Invalidate();
}

void TfrxBarcodeEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || BarCode == nullptr) return;
  // Read before anything changes: the close check refuses a zoom that is no number, so one
  // met here (a dialog hidden by other means) leaves the object as it was.
  double zoom = 0;
  try {
    zoom = frxStrToFloat(ZoomE->Text());
  } catch (const EConvertError&) {
    return;
  }
  BarCode->SetExpression(CodeE->Text());
  // With no type selected the index is -1, which is no valid type, so the barcode keeps the one it
  // has.
  if (TypeCB->ItemIndex() >= 0) BarCode->SetBarType(static_cast<TfrxBarcodeType>(TypeCB->ItemIndex()));
  BarCode->SetCalcCheckSum(CalcCheckSumCB->Checked());
  BarCode->SetShowText(ViewTextCB->Checked());
  BarCode->SetZoom(zoom);
  BarCode->SetRotation(ChosenRotation());
}

void TfrxBarcodeEditorForm::ExprBtnClick(TObject*) {
  String s = CodeE->Text();
  TfrxReport* report = BarCode != nullptr ? BarCode->Report() : nullptr;
  // The expression is edited in place in s. Without a designer the stand-alone editor is used,
  // with the barcode's report, or null when there is no barcode.
  bool ok = FDesigner != nullptr ? FDesigner->EditExpression(s) : frxEditExpression(this, report, s);
  // An empty result is ignored, so the field keeps its former text.
  if (ok && !s.empty()) CodeE->SetText(s);
}

namespace {

// The example always shows the same digits; the types of a fixed, shorter length take the
// leading ones they hold, since the encoder refuses a longer text than theirs.
String ExampleText(TfrxBarcodeType Type) {
  const String digits = "12345678";
  switch (Type) {
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return digits.substr(0, 6);
    // Eight digits of EAN-8 end in their check digit: 1234567 checks to 0.
    case bcCodeEAN8: return "12345670";
    case bcCodeUPC_Supp5: return digits.substr(0, 5);
    case bcCodeUPC_Supp2: return digits.substr(0, 2);
    default: return digits;
  }
}

}  // namespace

void TfrxBarcodeEditorForm::ExamplePBPaint(TObject*) {
  TCanvas* c = ExamplePB->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, ExamplePB->Width(), ExamplePB->Height()});
  // The background is already white by now, so with no type chosen the box is simply blank.
  if (TypeCB->ItemIndex() < 0) return;
  TfrxBarcode example;
  example.Typ = static_cast<TfrxBarcodeType>(TypeCB->ItemIndex());
  example.Text = ExampleText(example.Typ);
  example.Angle = ChosenRotation();
  example.Checksum = CalcCheckSumCB->Checked();
  try {
    // Leaves a margin of 40 pixels left and right: in a box 311 wide the area runs from 40 to 271.
    example.DrawBarcode(c, TRect{40, 20, ExamplePB->Width() - 40, 200}, ViewTextCB->Checked());
  } catch (const Exception&) {
    // Should an encoder still refuse the example, the box stays white rather than failing.
  }
}

// A text that is no number raises the conversion error and stays as it is.
void TfrxBarcodeEditorForm::UpBClick(TObject*) {
  double z = 0;
  if (ZoomTyped(z)) ZoomE->SetText(FloatToStr(z + 0.1));
}

void TfrxBarcodeEditorForm::DownBClick(TObject*) {
  double z = 0;
  if (!ZoomTyped(z)) return;
  z -= 0.1;
  // A step that would reach zero or below goes back to 1 instead: 1 becomes 0.9, while 0.1 becomes
  // 1.
  ZoomE->SetText(FloatToStr(z > 0 ? z : 1.0));
}

void frxRegisterBarcodeDesign(TfrxObjectCollection* Objects, TfrxComponentEditorCollection* Editors,
                              TfrxPropertyEditorCollection* PropertyEditors) {
  Objects->RegisterObject(TfrxBarCodeView::StaticClass(), nullptr, String(), "Other", 0, 23);
  // Ties the view class to its editor class, which is how the dialog and the menu items above
  // belong to barcode objects.
  Editors->Register(TfrxBarCodeView::StaticClass(), TfrxBarcodeEditor::StaticClass());
  // The barcode publishes its colour as a plain number; it is a colour all the same.
  PropertyEditors->Register(TypeInfo<int>(), TfrxBarCodeView::StaticClass(), "Color",
                            TfrxColorProperty::StaticClass());
}
