// The print dialog: the printer, the pages, copies and collation, odd or even pages, reverse
// order and printing to a file, chosen before the prepared pages print.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TPaintBox;
class TRadioButton;
class TSaveDialog;
class TUpDown;
class TfrxReport;
struct TfrxPrintDialogValues;

class TfrxPrintDialog : public TForm {
  TRAVEL_CLASS(TfrxPrintDialog, TForm)
public:
  explicit TfrxPrintDialog(TComponent* AOwner = nullptr);

  TButton* OkB;
  TButton* CancelB;
  TComboBox* PrintPagesCB;
  TImage* PrinterImg;
  TLabel* PrintL;
  TSaveDialog* FileDlg;
  TGroupBox* Label12;
  TLabel* TypeL;
  TLabel* WhereL;
  TLabel* TypeL1;
  TLabel* WhereL1;
  TComboBox* PrintersCB;
  TButton* PropButton;
  TCheckBox* FileCB;
  TCheckBox* ReverseCB;
  TGroupBox* Label1;
  TLabel* DescrL;
  TRadioButton* AllRB;
  TRadioButton* CurPageRB;
  TRadioButton* PageNumbersRB;
  TEdit* PageNumbersE;
  TGroupBox* Label2;
  TLabel* CopiesL;
  TImage* CollateImg;
  TImage* NonCollateImg;
  TLabel* CollateL;
  TPaintBox* CopiesPB;
  TEdit* CopiesE;
  TCheckBox* CollateCB;
  TUpDown* UpDown1;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  // Closing with OK: the copies and the page list typed must be numbers; otherwise the
  // operator is told which box is wrong and the dialog stays with the focus in it.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void PrintersCBClick(TObject* Sender);
  void PrintersCBDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void PropButtonClick(TObject* Sender);
  void PageNumbersEEnter(TObject* Sender);
  void PageNumbersRBClick(TObject* Sender);
  void CollateLClick(TObject* Sender);
  void CollateCBClick(TObject* Sender);
  void CopiesPBPaint(TObject* Sender);

private:
  // The current printer when the dialog showed; it is current again after Cancel.
  int OldIndex = -1;
};

// Runs the dialog over the values of a print run (the report's print options); on OK the
// values hold the user's choice. OK does not close the dialog while the copies or the page
// list typed are no numbers.
bool frxExecutePrintDialog(TfrxReport* Report, TfrxPrintDialogValues& Values);
