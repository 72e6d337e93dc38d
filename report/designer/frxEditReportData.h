// The report data dialog: which of the program's data sets the report uses.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckListBox;
class TfrxReport;

class TfrxReportDataForm : public TForm {
  TRAVEL_CLASS(TfrxReportDataForm, TForm)
public:
  explicit TfrxReportDataForm(TComponent* AOwner = nullptr);

  // The edited report; set before showing.
  TfrxReport* Report = nullptr;

  TCheckListBox* DatasetsLB = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
};
