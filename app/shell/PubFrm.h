// The shared module made once the database is open: its application events show every
// exception that reaches the message loop with the offer to send a defect report.
#pragma once

#include "app/shell/BaseForms.h"

class TApplicationEvents;
class TMemo;

class TPubFrm : public TComponent {
  TRAVEL_CLASS(TPubFrm, TComponent)
public:
  explicit TPubFrm(TComponent* AOwner = nullptr);

  // The error box (Yes / No); Yes opens the report dialog for E. The silent abort never
  // comes here.
  void ApplicationEvents1Exception(TObject* Sender, const Exception& E);

  TApplicationEvents* ApplicationEvents1 = nullptr;
};

// The defect report: the report text for the user to complete, sent with OK.
class TBuggerFrm : public TADlgFrm {
  TRAVEL_CLASS(TBuggerFrm, TADlgFrm)
public:
  explicit TBuggerFrm(TComponent* AOwner = nullptr);
  // Fills the report for E.
  void SetException(const Exception& E);

  // OK sends the report: accepted, it thanks and closes; refused or not sent, it says so
  // and stays open.
  bool CloseQuery() override;

  TMemo* Memo1 = nullptr;
};
