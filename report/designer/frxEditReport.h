// The report settings dialog: printer, copies and engine options, and the report's
// description, picture and version.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TTabSheet;
class TfrxReport;

class TfrxReportEditorForm : public TForm {
  TRAVEL_CLASS(TfrxReportEditorForm, TForm)
public:
  explicit TfrxReportEditorForm(TComponent* AOwner = nullptr);

  // The edited report; set before showing (the designer's report).
  TfrxReport* Report = nullptr;

  TPageControl* PageControl = nullptr;
  TTabSheet* GeneralTS = nullptr;
  TTabSheet* DescriptionTS = nullptr;
  TGroupBox* PrinterL = nullptr;
  TListBox* PrintersLB = nullptr;
  TLabel* CopiesL = nullptr;
  TEdit* CopiesE = nullptr;
  TCheckBox* CollateCB = nullptr;
  TGroupBox* GeneralL = nullptr;
  TCheckBox* DoublePassCB = nullptr;
  TCheckBox* PrintIfEmptyCB = nullptr;
  TLabel* PasswordL = nullptr;
  TEdit* PasswordE = nullptr;
  TEdit* NameE = nullptr;
  TEdit* AuthorE = nullptr;
  TMemo* DescriptionE = nullptr;
  TImage* PictureImg = nullptr;
  TButton* PictureB = nullptr;
  TGroupBox* VersionL = nullptr;
  TEdit* MajorE = nullptr;
  TEdit* MinorE = nullptr;
  TEdit* ReleaseE = nullptr;
  TEdit* BuildE = nullptr;
  TLabel* Created1L = nullptr;
  TLabel* Modified1L = nullptr;
  TImage* PrinterImg = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void PictureBClick(TObject* Sender);
  // The text a printer entry shows (name, and its port when it has one).
  String PrinterText(int Index);

private:
  void FitPicture();
};
