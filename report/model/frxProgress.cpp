#include "report/model/frxProgress.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxEngine.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxProgress, TForm)

TRAVEL_PUBLISHED_METHODS(TfrxProgress) {
  M.Method("FormCreate", &TfrxProgress::FormCreate);
  M.Method("FormHide", &TfrxProgress::FormHide);
  M.Method("CancelBClick", &TfrxProgress::CancelBClick);
}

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
  FLMessage->SetName("LMessage");
  FLMessage->SetParent(FPanel);
  FLMessage->SetAutoSize(false);
  FLMessage->SetAlignment(taCenter);
  FLMessage->SetBounds(16, 11, 237, 20);
  FLMessage->Font()->SetName("Tahoma");
  FLMessage->Font()->SetHeight(-11);
  FBar = new TProgressBar(this);
  FBar->SetName("Bar");
  FBar->SetParent(FPanel);
  FBar->SetBounds(16, 37, 237, 17);
  FBar->SetParams(0, 0, 100);
  FBar->SetStep(1);
  FCancelB = new TButton(this);
  FCancelB->SetName("CancelB");
  FCancelB->SetParent(FPanel);
  FCancelB->SetBounds(100, 64, 75, 25);
  FCancelB->SetCaption(frxResString("clCancel"));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(2);
  FCancelB->OnClick = MethodAddress(this, "CancelBClick");
  OnCreate = MethodAddress(this, "FormCreate");
  OnHide = MethodAddress(this, "FormHide");
}

// A window freed while it shows is not hidden first: the remembered window is freed all
// the same.
TfrxProgress::~TfrxProgress() { FormHide(this); }

void TfrxProgress::FormCreate(TObject*) {
  frxGetResources()->ApplyToForm(this);
  // The window that was active takes no input while the operation runs.
  FActiveForm = Screen != nullptr ? Screen->ActiveForm() : nullptr;
  if (FActiveForm != nullptr) FActiveForm->SetEnabled(false);
  FBar->SetParams(0, 0, 100);
  FPosition = 0;
}

void TfrxProgress::CancelBClick(TObject*) { SetTerminated(true); }

void TfrxProgress::Dispatch(TMessage& Message) {
  TForm::Dispatch(Message);
  // The window has no caption: its body, all but the cancel button, drags it.
  if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT) {
    const TPoint p = FCancelB->ScreenToClient(Message.Pos());
    const bool onCancel = FCancelB->Visible() && p.X >= 0 && p.Y >= 0 && p.X < FCancelB->Width() && p.Y < FCancelB->Height();
    if (!onCancel) Message.Result = HTCAPTION;
  }
}

void TfrxProgress::FormHide(TObject*) {
  if (FActiveForm != nullptr) FActiveForm->SetEnabled(true);
  FActiveForm = nullptr;
}

void TfrxProgress::Execute(int MaxValue, const String& Msg, bool ShowCancel, bool ShowBar) {
  FTerminated = false;
  FCancelB->SetVisible(ShowCancel);
  SetShowBar(ShowBar);
  FPosition = 0;
  FBar->SetParams(0, 0, std::max(MaxValue, 0));
  SetMessage(Msg);
  Show();
  if (Application != nullptr) Application->ProcessMessages();
}

void TfrxProgress::SetPosition(int Value) {
  FPosition = Value;
  FBar->SetPosition(Value);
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
// A preparation without old-style progress shows its progress in the attached preview.
// Without a preview to show it in (a preparation on its own), and for printing and
// exporting, the report shows its own window, so that there is always a way to cancel;
// without a screen (a tool, a test without a window system) only the host's events run.

namespace {

// A window system is running: there is a desktop to show windows on.
bool HaveScreen() { return GetDesktopWindow() != 0; }

}  // namespace

void TfrxReport::ProgressBegin(TfrxProgressType ProgressType) {
  if (OnProgressStart) OnProgressStart(this, ProgressType, 0);
  if (!FOldStyleProgress && ProgressType == ptRunning && FPreview != nullptr) {
    FPreview->InternalOnProgressStart(this, ProgressType, 0);
  } else if (FShowProgress && HaveScreen()) {
    FProgress.reset();
    FProgress = std::make_unique<TfrxProgress>();
    FProgress->AfterConstruction();
    // The cancel button keeps its own handler: the window's flag is what the run polls.
    FProgress->Execute(0, String(), true, false);
  }
  frxProcessMessages();
}

void TfrxReport::ProgressStep(TfrxProgressType ProgressType, int Progress) {
  if (OnProgress) OnProgress(this, ProgressType, Progress);
  if (!FOldStyleProgress && ProgressType == ptRunning && FPreview != nullptr) {
    FPreview->InternalOnProgress(this, ProgressType, Progress - 1);
  } else if (FShowProgress && FProgress != nullptr) {
    const char* key = ProgressType == ptExporting  ? "prExporting"
                      : ProgressType == ptPrinting ? "prPrinting"
                      : FEngine->FinalPass         ? "prRunning"
                                                   : "prRunningFirst";
    FProgress->SetMessage(Format(frxResString(key), {Progress}));
    frxProcessMessages();
    if (FProgress->Terminated()) SetTerminated(true);
    return;
  }
  frxProcessMessages();
}

void TfrxReport::ProgressEnd(TfrxProgressType ProgressType) {
  if (OnProgressStop) OnProgressStop(this, ProgressType, 0);
  if (!FOldStyleProgress && ProgressType == ptRunning && FPreview != nullptr)
    FPreview->InternalOnProgressStop(this, ProgressType, 0);
  if (FShowProgress) FProgress.reset();
  frxProcessMessages();
}

void TfrxReport::SetProgressMessage(const String& Value) {
  if (!FOldStyleProgress || !FEngine->Running) {
    if (FPreviewStatus && FPreviewForm.Get() != nullptr) FPreviewStatus(Value);
  } else if (FShowProgress && FProgress != nullptr) {
    FProgress->SetMessage(Value);
  }
  frxProcessMessages();
}
