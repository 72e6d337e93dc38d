// The highlight editor: the condition under which a text object is highlighted, and the
// font style, font colour and background it then takes.
#pragma once

#include "platform/gfx/Colors.h"
#include "platform/ui/Forms.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TGroupBox;
class TRadioButton;
class TColorDialog;
class TfrxComboEdit;
class TfrxCustomDesigner;
class TfrxCustomMemoView;

class TfrxHighlightEditorForm : public TForm {
  TRAVEL_CLASS(TfrxHighlightEditorForm, TForm)
public:
  // The owner is the designer window (its expression editor serves the "..." button);
  // ADesigner serves an owner that is no designer.
  explicit TfrxHighlightEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  // The edited object; set before showing. OK writes its Highlight.
  TfrxCustomMemoView* MemoView = nullptr;

  TGroupBox* ConditionL = nullptr;
  TfrxComboEdit* ConditionE = nullptr;
  TGroupBox* FontL = nullptr;
  TBitBtn* FontColorB = nullptr;
  TCheckBox* BoldCB = nullptr;
  TCheckBox* ItalicCB = nullptr;
  TCheckBox* UnderlineCB = nullptr;
  TGroupBox* BackgroundL = nullptr;
  TRadioButton* TransparentRB = nullptr;
  TRadioButton* OtherRB = nullptr;
  TBitBtn* BackColorB = nullptr;
  TColorDialog* ColorDialog1 = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  TColor BackColor() const { return FBackColor; }
  TColor FontColor() const { return FFontColor; }

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void TransparentRBClick(TObject* Sender);

private:
  void SetSwatch(TBitBtn* Button, TColor Color);
  TfrxCustomDesigner* FDesigner = nullptr;
  TColor FBackColor = clNone;
  TColor FFontColor = clBlack;
};
