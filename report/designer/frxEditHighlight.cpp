/*
 * Edits a text object's highlight through working copies, so that nothing reaches the object until
 * the dialog hides with OK. On show the object's Highlight is copied into the controls and its two
 * colours into FBackColor and FFontColor, since the colour buttons only display a colour. The
 * buttons' handlers change those fields and redraw the swatches, and on hide the condition, font
 * and background are written back together. FBackColor doubles as the transparency flag: clNone
 * means no background. MemoView must be set before the form is shown.
 */
#include "report/designer/frxEditHighlight.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxHighlightEditorForm, TForm)

namespace {

using travel::preview::Make;

}  // namespace

// An explicit ADesigner wins. Otherwise the owner is tried, and a failed cast leaves FDesigner
// null, which the expression button allows for.
TfrxHighlightEditorForm::TfrxHighlightEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  SetBorderStyle(bsDialog);
  SetCaption("Highlight");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  ConditionL = Make<TGroupBox>(this, this, "ConditionL", 8, 4, 257, 49, "Condition");
  ConditionE = Make<TfrxComboEdit>(this, ConditionL, "ConditionE", 8, 18, 241, 21);
  FontL = Make<TGroupBox>(this, this, "FontL", 8, 58, 125, 113, "Font");
  FontColorB = Make<TBitBtn>(this, FontL, "FontColorB", 8, 18, 109, 25, "Color...");
  BoldCB = Make<TCheckBox>(this, FontL, "BoldCB", 8, 48, 109, 17, "Bold");
  ItalicCB = Make<TCheckBox>(this, FontL, "ItalicCB", 8, 68, 109, 17, "Italic");
  UnderlineCB = Make<TCheckBox>(this, FontL, "UnderlineCB", 8, 88, 109, 17, "Underline");
  BackgroundL = Make<TGroupBox>(this, this, "BackgroundL", 140, 58, 125, 113, "Background");
  TransparentRB = Make<TRadioButton>(this, BackgroundL, "TransparentRB", 8, 18, 109, 17, "Transparent");
  TransparentRB->SetChecked(true);
  OtherRB = Make<TRadioButton>(this, BackgroundL, "OtherRB", 8, 38, 109, 17, "Other");
  BackColorB = Make<TBitBtn>(this, BackgroundL, "BackColorB", 8, 60, 109, 25, "Color...");
  ColorDialog1 = new TColorDialog(this);
  ColorDialog1->SetName("ColorDialog1");
  OKB = Make<TButton>(this, this, "OKB", 110, 178, 75, 25, "OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 190, 178, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 273, 211);

  FontColorB->OnClick = [this](TObject*) {
    ColorDialog1->SetColor(FFontColor);
    // Cancelling the colour dialog leaves both the field and the swatch as they were.
    if (!ColorDialog1->Execute()) return;
    FFontColor = ColorDialog1->Color();
    SetSwatch(FontColorB, FFontColor);
  };
  BackColorB->OnClick = [this](TObject*) {
    ColorDialog1->SetColor(FBackColor);
    if (!ColorDialog1->Execute()) return;
    FBackColor = ColorDialog1->Color();
    SetSwatch(BackColorB, FBackColor);
  };
  TransparentRB->OnClick = [this](TObject* Sender) { TransparentRBClick(Sender); };
  OtherRB->OnClick = [this](TObject* Sender) { TransparentRBClick(Sender); };
  ConditionE->OnButtonClick = [this](TObject*) {
    // The edit works on a copy of the text, so a cancelled edit, or one that comes back empty,
    // keeps the current condition. A condition is cleared by deleting the text in the box itself.
    String s = ConditionE->Text();
    TfrxReport* report = MemoView != nullptr ? MemoView->Report() : nullptr;
    bool ok = FDesigner != nullptr ? FDesigner->EditExpression(s) : frxEditExpression(this, report, s);
    if (ok && !s.empty()) ConditionE->SetText(s);
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

// Builds a 14 by 15 glyph. Rectangle excludes its right and bottom bounds, so the grey-edged
// square covers rows 0 to 13 and row 14 keeps the button face colour.
void TfrxHighlightEditorForm::SetSwatch(TBitBtn* Button, TColor Color) {
  TBitmap bmp;
  bmp.SetWidth(14);
  bmp.SetHeight(15);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect{0, 0, 14, 15});
  c->Pen()->SetColor(TColor(0x808080));
  c->Brush()->SetColor(Color);
  c->Rectangle(0, 0, 14, 14);
  Button->SetGlyph(&bmp);
}

void TfrxHighlightEditorForm::FormShow(TObject*) {
  // Without an object the controls keep their constructed state: Transparent chosen, no styles,
  // black font.
  if (MemoView == nullptr) return;
  TfrxHighlight* h = MemoView->Highlight();
  FBackColor = h->Color();
  FFontColor = h->Font()->Color();
  ConditionE->SetText(h->Condition());
  TFontStyles st = h->Font()->Style();
  BoldCB->SetChecked(st.Contains(fsBold));
  ItalicCB->SetChecked(st.Contains(fsItalic));
  UnderlineCB->SetChecked(st.Contains(fsUnderline));
  SetSwatch(FontColorB, FFontColor);
  if (FBackColor == clNone) TransparentRB->SetChecked(true);
  else OtherRB->SetChecked(true);
  SetSwatch(BackColorB, FBackColor);
  // Called directly so that the enabled state of BackColorB is right even if SetChecked raised no
  // click, as may happen when the constructor's choice, Transparent, is simply set again.
  TransparentRBClick(nullptr);
}

void TfrxHighlightEditorForm::TransparentRBClick(TObject*) {
  BackColorB->SetEnabled(OtherRB->Checked());
  // Choosing Transparent drops the colour at once, so FormHide can store FBackColor without
  // looking at the radio buttons.
  if (TransparentRB->Checked()) FBackColor = clNone;
}

void TfrxHighlightEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || MemoView == nullptr) return;
  TfrxHighlight* h = MemoView->Highlight();
  h->SetCondition(ConditionE->Text());
  // The object's own font supplies what the dialog does not edit, such as name and size. This has
  // to come before the style and colour are set, because Assign overwrites them too: with a bold
  // object and Bold unchecked, the highlight ends up not bold.
  h->Font()->Assign(MemoView->Font());
  TFontStyles st;
  if (BoldCB->Checked()) st.Include(fsBold);
  if (ItalicCB->Checked()) st.Include(fsItalic);
  if (UnderlineCB->Checked()) st.Include(fsUnderline);
  h->Font()->SetStyle(st);
  h->Font()->SetColor(FFontColor);
  h->SetColor(FBackColor);
}
