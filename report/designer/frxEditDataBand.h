// The data band dialog: binds a data band to a data set, to none, or to a single record.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TImage;
class TListBox;
class TfrxDataBand;

class TfrxDataBandEditorForm : public TForm {
  TRAVEL_CLASS(TfrxDataBandEditorForm, TForm)
public:
  explicit TfrxDataBandEditorForm(TComponent* AOwner = nullptr);

  // The edited band; set before showing.
  TfrxDataBand* DataBand = nullptr;

  TListBox* DatasetsLB = nullptr;
  TImage* Image1 = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
};
