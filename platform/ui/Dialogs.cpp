/*
 * Builds modal message, question and input boxes out of ordinary forms, and offers helpers for
 * laying out other dialogs. The dialog service turns each request into a list of button and result
 * pairs plus a default and a cancel answer. RunDialog then measures the text, builds the form,
 * shows it modally and maps the outcome back to an answer. While a service object lives it is
 * registered as the current dialog service, and its destructor puts the previous one back. File
 * dialogs are passed on to RunFileDialog.
 */
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The buttons as a Chinese system labels them.
const char* ButtonCaption(TMsgDlgBtn B) {
  switch (B) {
    case mbYes: return "是(&Y)";
    case mbNo: return "否(&N)";
    case mbOK: return "确定";
    case mbCancel: return "取消";
    case mbAbort: return "中止(&A)";
    case mbRetry: return "重试(&R)";
    case mbIgnore: return "忽略(&I)";
    case mbAll: return "全部(&A)";
    case mbNoToAll: return "全否(&O)";
    case mbYesToAll: return "全是(&L)";
    case mbHelp: return "帮助";
  }
  return "";
}

// The text's size in the dialog font, wrapped at MaxWidth.
TSize MeasureText(TFont* Font, const String& Text, int MaxWidth) {
  // DT_NOPREFIX makes an ampersand count as a visible character, matching the label in RunDialog,
  // which has its accelerator handling switched off.
  TRect r = CalcTextRect(Font, Text, Rect(0, 0, MaxWidth, 0), DT_NOPREFIX | DT_WORDBREAK);
  return {r.Width(), r.Height()};
}

// Result is what the dialog returns when Button is pressed; it is also compared with the default
// and cancel answers to mark those buttons.
struct TButtonSpec {
  TMsgDlgBtn Button;
  TModalResult Result;
};

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

// Builds and runs one dialog: the message, an optional edit line, a row of buttons.
TModalResult RunDialog(const String& Caption, const String& Text, const std::vector<TButtonSpec>& Buttons,
                       TModalResult DefaultResult, TModalResult CancelResult, String* EditValue) {
  // Created with no client size, because the real size depends on text measured in this form's
  // font.
  auto form = CreateDialogForm(Caption, 0, 0);
  int maxText = std::max(200, Screen->Width() / 2);
  TSize text = MeasureText(form->Font(), Text, maxText);
  // The last button has no gap after it: two buttons take 2 * 83 - 8 = 158 pixels.
  int buttonsWidth = static_cast<int>(Buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int editHeight = EditValue != nullptr ? 21 + kButtonGap : 0;
  int clientW = std::max({text.cx, buttonsWidth, EditValue != nullptr ? 240 : 0}) + 2 * kMargin;
  int clientH = kMargin + text.cy + kMargin + editHeight + kButtonHeight + kMargin;
  // The form owns the label, edit and buttons, so they are freed with it and need no delete here.
  auto* label = new TLabel(form.get());
  // Automatic sizing would override the wrapped size measured above.
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  label->SetShowAccelChar(false);
  label->SetBoundsRect(Bounds(kMargin, kMargin, text.cx, text.cy));
  label->SetCaption(Text);
  label->SetParent(form.get());
  TEdit* edit = nullptr;
  if (EditValue != nullptr) {
    edit = new TEdit(form.get());
    edit->SetBoundsRect(Bounds(kMargin, kMargin + text.cy + kMargin, clientW - 2 * kMargin, 21));
    edit->SetText(*EditValue);
    edit->SetParent(form.get());
  }
  int x = (clientW - buttonsWidth) / 2;
  int y = clientH - kMargin - kButtonHeight;
  TButton* first = nullptr;
  TButton* def = nullptr;
  for (auto& b : Buttons) {
    auto* button = new TButton(form.get());
    button->SetModalResult(b.Result);
    button->SetCaption(ButtonCaption(b.Button));
    button->SetBoundsRect(Bounds(x, y, kButtonWidth, kButtonHeight));
    button->SetDefault(b.Result == DefaultResult);
    button->SetCancel(b.Result == CancelResult);
    button->SetParent(form.get());
    if (first == nullptr) first = button;
    if (button->Default()) def = button;
    x += kButtonWidth + kButtonGap;
  }
  SetDialogClientSize(form.get(), clientW, clientH);
  // The edit line takes the focus first so that the user can type at once; Enter still reaches the
  // default button.
  if (edit != nullptr) form->SetActiveControl(edit);
  else if (def != nullptr) form->SetActiveControl(def);
  else if (first != nullptr) form->SetActiveControl(first);
  TModalResult result = form->ShowModal();
  // Closing the window yields mrCancel even when no such button was offered, so it is translated
  // into the caller's cancel answer; ShowMessage thus gets mrOk.
  if (result == mrCancel && CancelResult != mrCancel) result = CancelResult;
  // The text must be read before the form goes out of scope, as the edit dies with it.
  if (EditValue != nullptr && result == mrOk) *EditValue = edit->Text();
  return result;
}

}  // namespace

std::unique_ptr<TForm> CreateDialogForm(const String& Caption, int ClientWidth, int ClientHeight) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons({biSystemMenu});
  form->SetCaption(Caption);
  form->SetPosition(poScreenCenter);
  // The font is set before controls are added, since they take it from their parent and RunDialog
  // measures with it.
  form->Font()->SetName("宋体");
  form->Font()->SetHeight(-12);
  SetDialogClientSize(form.get(), ClientWidth, ClientHeight);
  return form;
}

// An empty Caption leaves the control's own caption alone.
void PlaceDialogControl(TForm* Form, TControl* Control, const TRect& R, const String& Caption) {
  Control->SetBoundsRect(R);
  if (!Caption.empty()) Control->SetCaption(Caption);
  Control->SetParent(Form);
}

// Focus is the control that receives the focus when the caption's access key is pressed, so it has
// to be created before its label.
TLabel* AddDialogLabel(TForm* Form, int X, int Y, const String& Caption, TWinControl* Focus) {
  auto* l = AddDialogControl<TLabel>(Form, Bounds(X, Y, 80, 13), Caption);
  l->SetFocusControl(Focus);
  return l;
}

// Cancel goes 29 pixels below OK when Vertical, otherwise 92 to the right, leaving gaps of 6 and 8
// pixels. Only Cancel gets a modal result; the caller decides through the returned OK button how
// the dialog is accepted.
TButton* AddDialogButtons(TForm* Form, int X, int Y, const String& OkCaption, bool Vertical) {
  auto* ok = AddDialogControl<TButton>(Form, Bounds(X, Y, 84, 23), OkCaption);
  ok->SetDefault(true);
  auto* cancel =
      AddDialogControl<TButton>(Form, Vertical ? Bounds(X, Y + 29, 84, 23) : Bounds(X + 92, Y, 84, 23), "取消");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  return ok;
}

// Turns a client size into outer bounds: with a 3-pixel frame and a 19-pixel caption, 300 x 100
// becomes 306 x 125. The position is reset to 0, 0, which forms from CreateDialogForm replace by
// centring when shown.
void SetDialogClientSize(TForm* Form, int ClientWidth, int ClientHeight) {
  // The frame: a 3-pixel dialog frame and a caption.
  int frame = GetSystemMetrics(SM_CXDLGFRAME);
  Form->SetBounds(0, 0, ClientWidth + 2 * frame, ClientHeight + 2 * frame + GetSystemMetrics(SM_CYCAPTION));
}

TWindowedDialogService::TWindowedDialogService() : FPrevious(SetDialogService(this)) {}

TWindowedDialogService::~TWindowedDialogService() {
  // If another service has been installed since, it stays in place.
  if (DialogService() == this) SetDialogService(FPrevious);
}

void TWindowedDialogService::ShowMessage(const String& Msg) {
  RunDialog(ApplicationTitle(), Msg, {{mbOK, mrOk}}, mrOk, mrOk, nullptr);
}

TModalResult TWindowedDialogService::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                                int HelpCtx) {
  (void)HelpCtx;
  std::vector<TButtonSpec> specs;
  // The order of this list, not of the set, fixes the buttons from left to right.
  for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll})
    if (Buttons.Contains(b)) specs.push_back({b, ModalResultOf(b)});
  if (specs.empty()) specs.push_back({mbOK, mrOk});
  // Esc answers Cancel when offered, else No, else OK, as the original's dialogs did.
  TModalResult cancel = Buttons.Contains(mbCancel) ? mrCancel : Buttons.Contains(mbNo) ? mrNo : mrOk;
  String caption = DlgType == mtCustom ? ApplicationTitle() : String(MsgDlgTypeCaption(DlgType));
  return RunDialog(caption, Msg, specs, MessageDlgDefaultResult(Buttons), cancel, nullptr);
}

int TWindowedDialogService::MessageBox(const String& Text, const String& Caption, int Flags) {
  std::vector<TButtonSpec> specs;
  bool hasCancel = false;
  for (int id : MessageBoxResults(Flags)) {
    TMsgDlgBtn b = id == IDOK ? mbOK : id == IDCANCEL ? mbCancel : id == IDABORT ? mbAbort : id == IDRETRY ? mbRetry
                   : id == IDIGNORE ? mbIgnore : id == IDYES ? mbYes : mbNo;
    specs.push_back({b, id});  // the ID values are the modal results
    hasCancel = hasCancel || id == IDCANCEL;
  }
  // Zero marks a box with no cancel answer, such as Yes/No, and is passed on as -1, which matches
  // no button. Closing such a box then yields -1, which the check below replaces with the default
  // answer.
  int cancel = hasCancel ? IDCANCEL : (Flags & MB_TYPEMASK) == MB_OK ? IDOK : 0;
  int result = RunDialog(Caption, Text, specs, MessageBoxDefaultResult(Flags), cancel == 0 ? -1 : cancel, nullptr);
  // Closing a box that has no Cancel button does nothing in the original; here it answers
  // the default button rather than a value the caller does not expect.
  auto offered = MessageBoxResults(Flags);
  if (std::find(offered.begin(), offered.end(), result) == offered.end()) result = MessageBoxDefaultResult(Flags);
  return result;
}

bool TWindowedDialogService::InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  // Value is left untouched unless OK was pressed.
  String edited = Value;
  TModalResult r = RunDialog(ACaption, APrompt, {{mbOK, mrOk}, {mbCancel, mrCancel}}, mrOk, mrCancel, &edited);
  if (r != mrOk) return false;
  Value = edited;
  return true;
}

bool TWindowedDialogService::FileDialog(TFileDialogParams& Params) { return RunFileDialog(Params); }
