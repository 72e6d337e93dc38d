#include "report/model/frxProgress.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxClass.h"
#include "report/model/frxEngine.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxProgress, TForm)

TfrxProgress::TfrxProgress(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  TCustomForm::SetPosition(poScreenCenter);
  SetBounds(0, 0, 271, 101);
  SetColor(clBtnFace);
  FPanel = new TPanel(this);
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->SetBevelWidth(2);
  FPanel->SetCaption(String());
  FLMessage = new TLabel(this);
  FLMessage->SetParent(FPanel);
  FLMessage->SetAutoSize(false);
  FLMessage->SetAlignment(taCenter);
  FLMessage->SetBounds(16, 11, 237, 20);
  FBar = new TPanel(this);
  FBar->SetParent(FPanel);
  FBar->SetBevelOuter(bvLowered);
  FBar->SetCaption(String());
  FBar->SetBounds(16, 37, 237, 17);
  FBarFill = new TPanel(this);
  FBarFill->SetParent(FBar);
  FBarFill->SetBevelOuter(bvNone);
  FBarFill->SetCaption(String());
  FBarFill->SetColor(clHighlight);
  FBarFill->SetBounds(1, 1, 0, 15);
  FCancelB = new TButton(this);
  FCancelB->SetParent(FPanel);
  FCancelB->SetBounds(100, 64, 75, 25);
  FCancelB->SetCaption(frxResString("clCancel"));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(2);
  FCancelB->OnClick = [this](TObject*) { SetTerminated(true); };
  OnHide = [this](TObject*) { FormHide(); };
  frxGetResources()->ApplyToForm(this);
  // The window that was active takes no input while the operation runs.
  FActiveForm = Screen != nullptr ? Screen->ActiveForm() : nullptr;
  if (FActiveForm != nullptr) FActiveForm->SetEnabled(false);
  SetShowBar(false);
}

TfrxProgress::~TfrxProgress() { FormHide(); }

void TfrxProgress::FormHide() {
  if (FActiveForm != nullptr) FActiveForm->SetEnabled(true);
  FActiveForm = nullptr;
}

void TfrxProgress::Execute(int MaxValue, const String& Msg, bool ShowCancel, bool ShowBar) {
  FTerminated = false;
  FCancelB->SetVisible(ShowCancel);
  SetShowBar(ShowBar);
  FMax = std::max(MaxValue, 0);
  FPosition = 0;
  SetMessage(Msg);
  Show();
  UpdateBar();
  if (Application != nullptr) Application->ProcessMessages();
}

void TfrxProgress::UpdateBar() {
  const int inner = FBar->Width() - 2;
  const int filled = FMax > 0 ? static_cast<int>(static_cast<long long>(inner) * std::min(FPosition, FMax) / FMax) : 0;
  FBarFill->SetBounds(1, 1, filled, FBar->Height() - 2);
}

void TfrxProgress::SetPosition(int Value) {
  FPosition = Value;
  UpdateBar();
  BringToFront();
  if (Application != nullptr) Application->ProcessMessages();
}

void TfrxProgress::SetMessage(const String& Msg) {
  FMessage = Msg;
  FLMessage->SetCaption(Msg);
  FLMessage->Repaint();
}

void TfrxProgress::SetShowBar(bool Value) {
  FShowBar = Value;
  FBar->SetVisible(Value);
  FLMessage->SetTop(Value ? 15 : 35);
}

void TfrxProgress::SetTerminated(bool Value) {
  FTerminated = Value;
  if (Value) Close();
}

// ---------------- the report's progress calls ----------------
// There is no preview control to show the progress of a preparation, so the report shows
// its own window for every kind of operation; without a screen (a tool, a test without a
// window system) only the host's events run.

namespace {

// A window system is running: there is a desktop to show windows on.
bool HaveScreen() { return GetDesktopWindow() != 0; }

void LetMessagesThrough() { frxProcessMessages(); }

}  // namespace

void TfrxReport::ProgressBegin(TfrxProgressType ProgressType) {
  if (OnProgressStart) OnProgressStart(this, ProgressType, 0);
  if (FShowProgress && HaveScreen()) {
    FProgress.reset();
    FProgress = std::make_unique<TfrxProgress>();
    FProgress->Execute(0, String(), true, false);
  }
  LetMessagesThrough();
}

void TfrxReport::ProgressStep(TfrxProgressType ProgressType, int Progress) {
  if (OnProgress) OnProgress(this, ProgressType, Progress);
  if (FShowProgress && FProgress != nullptr) {
    const char* key = ProgressType == ptExporting  ? "prExporting"
                      : ProgressType == ptPrinting ? "prPrinting"
                      : FEngine->FinalPass         ? "prRunning"
                                                   : "prRunningFirst";
    FProgress->SetMessage(Format(frxResString(key), {Progress}));
    LetMessagesThrough();
    if (FProgress->Terminated()) SetTerminated(true);
    return;
  }
  LetMessagesThrough();
}

void TfrxReport::ProgressEnd(TfrxProgressType ProgressType) {
  if (OnProgressStop) OnProgressStop(this, ProgressType, 0);
  if (FShowProgress) FProgress.reset();
  LetMessagesThrough();
}
