#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {

const char* ButtonCaption(TMsgDlgBtn B) {
  switch (B) {
    case mbYes: return "&Yes";
    case mbNo: return "&No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "&Abort";
    case mbRetry: return "&Retry";
    case mbIgnore: return "&Ignore";
    case mbAll: return "&All";
    case mbNoToAll: return "N&o to All";
    case mbYesToAll: return "Yes to &All";
    case mbHelp: return "&Help";
  }
  return "";
}

// The text's size in the dialog font, wrapped at MaxWidth.
TSize MeasureText(TFont* Font, const String& Text, int MaxWidth, bool Wrap) {
  TPixelDC* dc = ScreenSurface();
  if (dc == nullptr) return {MaxWidth, 13};
  int saved = dc->SaveDC();
  dc->SelectFont(Font->LogFont());
  TRect r = Rect(0, 0, MaxWidth, 0);
  dc->DrawText(Text.empty() ? String(" ") : Text, r, DT_CALCRECT | DT_NOPREFIX | (Wrap ? DT_WORDBREAK : DT_SINGLELINE));
  dc->RestoreDC(saved);
  return {r.Width(), r.Height()};
}

class TDialogText : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    TRect r = ClientRect();
    Canvas()->Handle()->SetBkMode(TRANSPARENT);
    Canvas()->Handle()->SelectFont(Font()->LogFont());
    Canvas()->Handle()->SetTextColor(ColorToRGB(Font()->Color()));
    Canvas()->Handle()->DrawText(Caption(), r, DT_WORDBREAK | DT_NOPREFIX);
  }
};

class TDialogButton : public TCustomControl {
public:
  TDialogButton(TComponent* Owner, TModalResult Result) : TCustomControl(Owner), FResult(Result) {
    SetTabStop(true);
    ControlStyle().Exclude(csDoubleClicks);
  }
  TModalResult Result() const { return FResult; }
  bool Default = false;
  bool Cancel = false;

  void Click() override {
    TCustomControl::Click();
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FResult);
  }

  void Dispatch(TMessage& M) override {
    switch (M.Msg) {
      case WM_LBUTTONDOWN:
        if (CanFocus()) SetFocus();
        FPressed = true;
        Invalidate();
        break;
      case WM_LBUTTONUP:
        FPressed = false;
        Invalidate();
        break;
      case WM_GETDLGCODE: M.Result = DLGC_BUTTON | (Focused() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); return;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: Invalidate(); break;
      case CM_DIALOGKEY: {
        bool active = Default || Focused();
        TShiftState shift = KeyDataToShiftState(static_cast<std::int32_t>(M.LParam));
        if (((M.WParam == VK_RETURN && active) || (M.WParam == VK_ESCAPE && Cancel)) && shift.Empty() && CanFocus()) {
          Click();
          M.Result = 1;
          return;
        }
        break;
      }
      default: break;
    }
    TCustomControl::Dispatch(M);
  }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) Click();
  }
  void Paint() override {
    HDC dc = Canvas()->Handle();
    TRect r = ClientRect();
    bool strong = Default || Focused();
    if (strong) {
      dc->FrameRect(r, SolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
      InflateRect(r, -1, -1);
    }
    dc->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | (FPressed ? UINT(DFCS_PUSHED) : 0u));
    dc->SetBkMode(TRANSPARENT);
    dc->SelectFont(Font()->LogFont());
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    TRect t = r;
    if (FPressed) OffsetRect(t, 1, 1);
    dc->DrawText(Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
      TRect f = r;
      InflateRect(f, -3, -3);
      dc->DrawFocusRect(f);
    }
  }

private:
  TModalResult FResult;
  bool FPressed = false;
};

// One line of text: typed characters are added, Backspace takes the last one away; the
// text it starts with is selected, so that the first character typed replaces it.
class TDialogEdit : public TCustomControl {
public:
  explicit TDialogEdit(TComponent* Owner) : TCustomControl(Owner) {
    SetTabStop(true);
    SetColor(clWindow);
  }
  bool Selected = true;

  void Dispatch(TMessage& M) override {
    switch (M.Msg) {
      case WM_GETDLGCODE: M.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; return;
      case WM_LBUTTONDOWN:
        if (CanFocus()) SetFocus();
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: Invalidate(); break;
      default: break;
    }
    TCustomControl::Dispatch(M);
  }

protected:
  void KeyPress(char32_t& Key) override {
    TCustomControl::KeyPress(Key);
    String text = Text();
    if (Key == 8) {
      if (Selected) text.clear();
      else if (!text.empty()) text = Utf8Copy(text, 1, Utf8Length(text) - 1);
    } else if (Key >= 32 && Key != 127) {
      if (Selected) text.clear();
      text += Utf32ToUtf8(std::u32string(1, Key));
    } else {
      return;
    }
    Selected = false;
    SetText(text);
  }
  void Paint() override {
    HDC dc = Canvas()->Handle();
    TRect r = ClientRect();
    dc->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
    dc->SelectFont(Font()->LogFont());
    TRect t = r;
    InflateRect(t, -2, 0);
    TSize ext = MeasureText(Font(), Text(), 10000, false);
    bool sel = Selected && Focused() && !Text().empty();
    if (sel) {
      TRect s = Bounds(t.Left, t.Top + 2, std::min(ext.cx, t.Width()), t.Height() - 4);
      dc->FillRect(s, SolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->DrawText(Text(), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (Focused() && !sel) {
      int x = std::min(t.Left + (Text().empty() ? 0 : ext.cx), t.Right - 1);
      dc->FillRect(Rect(x, t.Top + 3, x + 1, t.Bottom - 3), SolidBrush(GetSysColor(COLOR_WINDOWTEXT)));
    }
  }

};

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
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons({biSystemMenu});
  form->SetCaption(Caption);
  form->SetPosition(poScreenCenter);
  form->Font()->SetName("宋体");
  form->Font()->SetHeight(-12);
  int maxText = std::max(200, Screen->Width() / 2);
  TSize text = MeasureText(form->Font(), Text, maxText, true);
  int buttonsWidth = static_cast<int>(Buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int editHeight = EditValue != nullptr ? 21 + kButtonGap : 0;
  int clientW = std::max({text.cx, buttonsWidth, EditValue != nullptr ? 240 : 0}) + 2 * kMargin;
  int clientH = kMargin + text.cy + kMargin + editHeight + kButtonHeight + kMargin;
  auto* label = new TDialogText(form.get());
  label->SetBoundsRect(Bounds(kMargin, kMargin, text.cx, text.cy));
  label->SetCaption(Text);
  label->SetParent(form.get());
  TDialogEdit* edit = nullptr;
  if (EditValue != nullptr) {
    edit = new TDialogEdit(form.get());
    edit->SetBoundsRect(Bounds(kMargin, kMargin + text.cy + kMargin, clientW - 2 * kMargin, 21));
    edit->SetText(*EditValue);
    edit->SetParent(form.get());
  }
  int x = (clientW - buttonsWidth) / 2;
  int y = clientH - kMargin - kButtonHeight;
  TDialogButton* first = nullptr;
  TDialogButton* def = nullptr;
  for (auto& b : Buttons) {
    auto* button = new TDialogButton(form.get(), b.Result);
    button->SetCaption(ButtonCaption(b.Button));
    button->SetBoundsRect(Bounds(x, y, kButtonWidth, kButtonHeight));
    button->Default = b.Result == DefaultResult;
    button->Cancel = b.Result == CancelResult;
    button->SetParent(form.get());
    if (first == nullptr) first = button;
    if (button->Default) def = button;
    x += kButtonWidth + kButtonGap;
  }
  // The frame: a 3-pixel dialog frame and a caption.
  int frame = GetSystemMetrics(SM_CXDLGFRAME);
  form->SetBounds(0, 0, clientW + 2 * frame, clientH + 2 * frame + GetSystemMetrics(SM_CYCAPTION));
  if (edit != nullptr) form->SetActiveControl(edit);
  else if (def != nullptr) form->SetActiveControl(def);
  else if (first != nullptr) form->SetActiveControl(first);
  TModalResult result = form->ShowModal();
  if (result == mrCancel && CancelResult != mrCancel) result = CancelResult;
  if (EditValue != nullptr && result == mrOk) *EditValue = edit->Text();
  return result;
}

}  // namespace

TWindowedDialogService::TWindowedDialogService() : FPrevious(SetDialogService(this)) {}

TWindowedDialogService::~TWindowedDialogService() {
  if (DialogService() == this) SetDialogService(FPrevious);
}

void TWindowedDialogService::ShowMessage(const String& Msg) {
  RunDialog(ApplicationTitle(), Msg, {{mbOK, mrOk}}, mrOk, mrOk, nullptr);
}

TModalResult TWindowedDialogService::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                                int HelpCtx) {
  (void)HelpCtx;
  std::vector<TButtonSpec> specs;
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
  int cancel = hasCancel ? IDCANCEL : (Flags & MB_TYPEMASK) == MB_OK ? IDOK : 0;
  int result = RunDialog(Caption, Text, specs, MessageBoxDefaultResult(Flags), cancel == 0 ? -1 : cancel, nullptr);
  // Closing a box that has no Cancel button does nothing in the original; here it answers
  // the default button rather than a value the caller does not expect.
  auto offered = MessageBoxResults(Flags);
  if (std::find(offered.begin(), offered.end(), result) == offered.end()) result = MessageBoxDefaultResult(Flags);
  return result;
}

bool TWindowedDialogService::InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  String edited = Value;
  TModalResult r = RunDialog(ACaption, APrompt, {{mbOK, mrOk}, {mbCancel, mrCancel}}, mrOk, mrCancel, &edited);
  if (r != mrOk) return false;
  Value = edited;
  return true;
}

bool TWindowedDialogService::FileDialog(TFileDialogParams& Params) {
  if (FPrevious != nullptr) return FPrevious->FileDialog(Params);
  // Nothing was installed before: the console service answers.
  TDialogService* self = SetDialogService(nullptr);
  bool r = DialogService()->FileDialog(Params);
  SetDialogService(self);
  return r;
}
