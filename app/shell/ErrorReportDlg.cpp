/*
 * Sorts the exceptions that escape to the message loop: aborts vanish, expected database
 * conditions become a plain notice, and the rest get a yes/no box that can open the report dialog.
 * TPubFrm hooks the application's exception event, and its handler hands the exception to
 * TBuggerFrm, which turns it into text in a memo. Closing that dialog with OK sends the memo's
 * text, and the outcome decides whether the dialog may close.
 */
#include "app/shell/ErrorReportDlg.h"

#include "app/data/Notices.h"
#include "app/data/TableSet.h"
#include "app/shell/DialogLayout.h"
#include "app/shell/ErrorReport.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TBuggerFrm, TADlgFrm)
TRAVEL_IMPLEMENT_CLASS(TPubFrm, TComponent)

TBuggerFrm::TBuggerFrm(TComponent* AOwner, const Exception& E) : TADlgFrm(AOwner) {
  // Named before this dialog becomes the active one.
  TForm* form = Screen->ActiveForm();
  TWinControl* control = Screen->ActiveControl();
  // Either pointer is null when nothing is active; the report then gets an empty name.
  String report = ErrorReportText(E, form ? form->Name() : String(), control ? control->Name() : String());

  SetName("BuggerFrm");
  SetCaption("错误与缺陷报告");
  SetFormClientSize(this, 516, 351);
  TLabel* welcome = AddLabel(this, "欢迎", 16, 12);
  welcome->Font()->SetHeight(-17);
  welcome->Font()->SetStyle(TFontStyles{fsBold});
  AddLabel(this, "使用在线报告工具！", 60, 16);
  AddLabel(this, "请将以下信息反馈给我们，以便能帮助我们解决此问题：", 16, 40);
  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(16, 60, 484, 210);
  Memo1->SetScrollBars(ssVertical);
  Memo1->SetTabStop(true);
  Memo1->SetText(report);
  AddLabel(this, "谢谢您的支持！我们将做得更好！", 16, 280);
  AddLabel(this, "请务必确定您已连上互联网.", 300, 280);
}

bool TBuggerFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  // With a result other than mrOk nothing is sent and the dialog may close.
  if (ModalResult() != mrOk) return true;
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  String reply;
  // The memo is read only now, so whatever the user added to the report goes with it.
  bool sent = SendBugReport(Memo1->Text(), reply);
  // Put back before the notice, which waits for the user and should not do so under an hourglass.
  Screen->SetCursor(saved);
  ShowInfo(sent ? String(ReportSentText) : ReportFailedText(reply));
  // False keeps the dialog open with its text, so the user can press OK again.
  return sent;
}

TPubFrm::TPubFrm(TComponent* AOwner) : TComponent(AOwner) {
  SetName("PubFrm");
  ImageList16 = new TImageList(16, 16, this);
  ImageList16->SetName("ImageList16");
  ApplicationEvents1 = new TApplicationEvents(this);
  ApplicationEvents1->SetName("ApplicationEvents1");
  ApplicationEvents1->OnException = [this](TObject* Sender, const Exception& E) { ApplicationEvents1Exception(Sender, E); };
  // Comes last, when the handler is already in place.
  Application->HookExceptions();
}

void TPubFrm::ApplicationEvents1Exception(TObject*, const Exception& E) {
  // EAbort breaks off an operation silently, so it must leave before any box can appear.
  if (dynamic_cast<const EAbort*>(&E) != nullptr) return;
  // Not faults of the program: a notice of what happened and what to do, no report.
  if (const auto* lost = dynamic_cast<const EDatabaseConnectionLost*>(&E)) {
    ShowInfo(ServerNoticeText(*lost));
    return;
  }
  if (dynamic_cast<const EDatabaseDiskFull*>(&E) != nullptr) {
    ShowInfo(DiskFullText);
    return;
  }
  // A right the login lacks is the administrator's to grant: said, and the input stays.
  if (dynamic_cast<const EDatabasePermissionDenied*>(&E) != nullptr) {
    ShowInfo(PermissionDeniedText(E.Message()));
    return;
  }
  // A statement the server cancelled (a lock another operator held too long, its
  // time-out): nothing was done, and the input stays.
  if (const auto* cancelled = dynamic_cast<const EDatabaseStatementCancelled*>(&E)) {
    ShowInfo(StatementCancelledNotice(*cancelled));
    return;
  }
  if (dynamic_cast<const ERecordChanged*>(&E) != nullptr) {
    ShowInfo(E.Message());
    return;
  }
  // Any answer but Yes ends here without a report.
  if (MessageDlg(ErrorBoxText(E.Message()), mtError, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return;
  TBuggerFrm dlg(this, E);
  dlg.ShowModal();
}
