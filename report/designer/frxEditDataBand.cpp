/*
 * Lets the user bind a data band to a data set, to nothing, or to one single pass, through a modal
 * list. FormShow fills the list from the band's report and preselects the band's present state;
 * FormHide writes the choice back when the dialog closes with mrOk. Rows 0 and 1 are the fixed
 * entries and data sets start at row 2, and the drawing code, the preselection and the write-back
 * all rely on that layout. DataBand has to be set before the form is shown.
 */
#include "report/designer/frxEditDataBand.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDataBandEditorForm, TForm)

TfrxDataBandEditorForm::TfrxDataBandEditorForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Select DataSet");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  DatasetsLB = new TListBox(this);
  DatasetsLB->SetName("DatasetsLB");
  DatasetsLB->SetParent(this);
  DatasetsLB->SetBounds(8, 8, 209, 173);
  DatasetsLB->SetStyle(lbOwnerDrawFixed);
  DatasetsLB->SetItemHeight(18);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetBounds(8, 190, 18, 16);
  Image1->SetVisible(false);
  // Index 53 needs at least 54 images; with fewer, Image1 is not filled here.
  if (TImageList* images = frxGetResources()->ButtonImages(); images != nullptr && images->Count() > 53)
    images->GetBitmap(53, Image1->Picture()->Bitmap());
  OKB = new TButton(this);
  OKB->SetName("OKB");
  OKB->SetParent(this);
  OKB->SetBounds(62, 190, 75, 25);
  OKB->SetCaption("OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = new TButton(this);
  CancelB->SetName("CancelB");
  CancelB->SetParent(this);
  CancelB->SetBounds(142, 190, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 225, 223);

  DatasetsLB->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    TCanvas* c = DatasetsLB->Canvas();
    c->FillRect(Rect);
    // The two fixed rows get no glyph, yet their text starts at the same offset, so all rows line
    // up.
    if (Index >= 2 && Image1->Picture()->Graphic() != nullptr) {
      TBitmap* glyph = Image1->Picture()->Bitmap();
      glyph->SetTransparent(true);
      c->Draw(Rect.Left + 2, Rect.Top + 1, glyph);
    }
    c->TextOut(Rect.Left + 20, Rect.Top + 1, DatasetsLB->Items()->Strings(Index));
  };
  // A double click closes the dialog as OK does; the index check ignores one made with no row
  // selected.
  DatasetsLB->OnDblClick = [this](TObject*) {
    if (DatasetsLB->ItemIndex() >= 0) SetModalResult(mrOk);
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxDataBandEditorForm::FormShow(TObject*) {
  TStringList sets;
  TfrxReport* report = DataBand != nullptr ? DataBand->Report() : nullptr;
  if (report != nullptr) report->GetDatasetList(&sets, false);
  // Sorting comes before the inserts, or the fixed entries would be sorted in among the data sets.
  // Each insert goes to row 0, so the one made last, "dbNotAssigned", ends on top.
  sets.Sort();
  sets.Insert(0, frxResString("dbSingleLine"));
  sets.Insert(0, frxResString("dbNotAssigned"));
  DatasetsLB->Items()->Assign(&sets);
  int index = 0;
  if (DataBand != nullptr && DataBand->DataSet() != nullptr) {
    // Data sets are matched by the object stored beside the name, not by the text.
    for (int i = 2; i < DatasetsLB->Items()->Count(); ++i)
      if (DatasetsLB->Items()->Objects(i) == DataBand->DataSet()) index = i;
  } else if (DataBand != nullptr && DataBand->RowCount() == 1) {
    index = 1;
  }
  DatasetsLB->SetItemIndex(index);
}

void TfrxDataBandEditorForm::FormHide(TObject*) {
  if (ModalResult() != mrOk || DataBand == nullptr) return;
  int i = DatasetsLB->ItemIndex();
  // No selection (-1) is handled like row 0: no data set and a row count of 0. Row 1 also clears
  // the data set but sets the count to 1, which is what FormShow tests to select that row again.
  if (i <= 1) {
    DataBand->SetDataSet(nullptr);
    DataBand->SetRowCount(i == 1 ? 1 : 0);
  } else {
    DataBand->SetDataSet(dynamic_cast<TfrxDataSet*>(DatasetsLB->Items()->Objects(i)));
    DataBand->SetRowCount(0);
  }
}
