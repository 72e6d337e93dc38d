/*
 * Catches exceptions that reach the application's message loop and offers to report them. TPubFrm
 * hooks the application events for as long as it lives; on Yes it fills a TBuggerFrm and shows it,
 * and that dialog sends the text from its CloseQuery.
 */
#include "app/shell/PubFrm.h"

#include "app/data/Notices.h"
#include "app/shell/ErrorReport.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TPubFrm, TComponent)
TRAVEL_IMPLEMENT_CLASS(TBuggerFrm, TADlgFrm)

TPubFrm::TPubFrm(TComponent* AOwner) : TComponent(AOwner) {
  ApplicationEvents1 = new TApplicationEvents(this);
  ApplicationEvents1->OnException = [this](TObject* Sender, const Exception& E) { ApplicationEvents1Exception(Sender, E); };
}

void TPubFrm::ApplicationEvents1Exception(TObject*, const Exception& E) {
  // Silent aborts, such as a refused right, end here without a box.
  if (dynamic_cast<const EAbort*>(&E) != nullptr) return;
  if (MessageDlg(ErrorBoxText(E.Message()), mtError, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return;
  TBuggerFrm report(this);
  report.SetException(E);
  report.ShowModal();
}

TBuggerFrm::TBuggerFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("BuggerFrm");
  SetCaption("错误与缺陷报告");
  SetFormClientSize(this, 516, 351);
  TLabel* welcome = AddLabel(this, "欢迎", 20, 14);
  welcome->Font()->SetHeight(-17);
  welcome->Font()->SetStyle(TFontStyles{fsBold});
  AddLabel(this, "使用在线报告工具！", 70, 18);
  AddLabel(this, "请将以下信息反馈给我们，以便能帮助我们解决此问题：", 20, 42);
  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(20, 62, 476, 190);
  Memo1->SetScrollBars(ssVertical);
  Memo1->SetTabStop(true);
  AddLabel(this, "谢谢您的支持！我们将做得更好！", 20, 262);
  AddLabel(this, "请务必确定您已连上互联网.", 20, 282);
}

void TBuggerFrm::SetException(const Exception& E) {
  // Must run before the dialog is shown: the report then names the form and control active at the
  // error, not the dialog's own. Either may be missing and gives an empty name.
  TCustomForm* form = Screen->ActiveCustomForm();
  TWinControl* control = Screen->ActiveControl();
  Memo1->SetText(ErrorReportText(E, form != nullptr ? form->Name() : String(), control != nullptr ? control->Name() : String()));
}

bool TBuggerFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  if (ModalResult() != mrOk) return true;
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  String reply;
  // Sends the memo as the user left it, additions included.
  bool sent = SendBugReport(Memo1->Text(), reply);
  Screen->SetCursor(saved);
  ShowInfo(sent ? String(ReportSentText) : ReportFailedText(reply));
  // A failed sending keeps the dialog open, so the text is not lost and OK can try again.
  return sent;
}
