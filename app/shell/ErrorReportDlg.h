// The error box of every exception that reaches the message loop unhandled, and the
// dialog that sends the defect report the user completes.
#pragma once

#include "app/shell/BaseForms.h"

class Exception;
class TApplicationEvents;
class TImageList;
class TMemo;

class TBuggerFrm : public TADlgFrm {
  TRAVEL_CLASS(TBuggerFrm, TADlgFrm)
public:
  // The report of E, naming the form and control active now.
  TBuggerFrm(TComponent* AOwner, const Exception& E);

  // OK sends the report: on success thanks and closes; on failure shows the server's
  // reply (or what to do instead) and stays open. Cancel sends nothing.
  bool CloseQuery() override;

  TMemo* Memo1 = nullptr;
};

// The shared module made at start-up right after the connection opens: while it lives,
// every unhandled exception (but the silent abort) shows the error box, whose "是" opens
// the report dialog.
class TPubFrm : public TComponent {
  TRAVEL_CLASS(TPubFrm, TComponent)
public:
  explicit TPubFrm(TComponent* AOwner = nullptr);

  void ApplicationEvents1Exception(TObject* Sender, const Exception& E);

  TApplicationEvents* ApplicationEvents1 = nullptr;
  // The shared 16 x 16 pictures of the data module (none drawn yet).
  TImageList* ImageList16 = nullptr;
};
