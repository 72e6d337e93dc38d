// What the designer offers for the barcode object: its palette entry, its editor dialog
// and the context-menu switches for the checksum and the text under the bars.
#pragma once

#include "platform/ui/Forms.h"
#include "report/designer/frxCustomEditors.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPaintBox;
class TRadioButton;
class TBevel;
class TUpDown;
class TfrxBarCodeView;
class TfrxComboEdit;

class TfrxBarcodeEditor : public TfrxViewEditor {
  TRAVEL_CLASS(TfrxBarcodeEditor, TfrxViewEditor)
public:
  // The editor dialog; true when closed with OK.
  bool Edit() override;
  bool HasEditor() override { return true; }
  // "bcCalcChecksum" (tag 1) and "bcShowText" (tag 2), ticked as the object is, then the
  // view's items.
  void FillContextMenu() override;
  // Sets the switch on every selected barcode that may be modified; true when one changed.
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

// The barcode's code (an expression), type, options, zoom and rotation, with an example.
class TfrxBarcodeEditorForm : public TForm {
  TRAVEL_CLASS(TfrxBarcodeEditorForm, TForm)
public:
  // The owner is the designer window (its expression editor serves the code's button);
  // ADesigner serves an owner that is no designer.
  explicit TfrxBarcodeEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  // The edited object; set before showing.
  TfrxBarCodeView* BarCode = nullptr;

  TLabel* CodeLbl = nullptr;
  TfrxComboEdit* CodeE = nullptr;
  TLabel* TypeLbl = nullptr;
  TComboBox* TypeCB = nullptr;
  TGroupBox* OptionsLbl = nullptr;
  TCheckBox* CalcCheckSumCB = nullptr;
  TCheckBox* ViewTextCB = nullptr;
  TLabel* ZoomLbl = nullptr;
  TEdit* ZoomE = nullptr;
  TUpDown* UpDown1 = nullptr;
  TGroupBox* RotationLbl = nullptr;
  TRadioButton* Rotation0RB = nullptr;
  TRadioButton* Rotation90RB = nullptr;
  TRadioButton* Rotation180RB = nullptr;
  TRadioButton* Rotation270RB = nullptr;
  TBevel* ExampleBvl = nullptr;
  TPaintBox* ExamplePB = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void ExprBtnClick(TObject* Sender);
  void ExamplePBPaint(TObject* Sender);
  // A tenth more or less zoom; never down to 0 or below (1 then).
  void UpBClick(TObject* Sender);
  void DownBClick(TObject* Sender);
  // The rotation the buttons choose.
  int ChosenRotation() const;
  // The zoom typed, or a notice naming the field with the focus back in it when the text is
  // no number.
  bool ZoomTyped(double& Zoom);

private:
  TfrxCustomDesigner* FDesigner = nullptr;
};

// Enters the barcode object into the palette and its editor into the component editors.
void frxRegisterBarcodeDesign(TfrxObjectCollection* Objects, TfrxComponentEditorCollection* Editors,
                              TfrxPropertyEditorCollection* PropertyEditors);
