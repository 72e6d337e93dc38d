/*
 * Forwards the free dialog functions to the service in a global pointer, and implements two
 * services: one prints to standard error, the other replays queued answers. The pointer is looked
 * up on each call, so a newly installed service takes effect with the next dialog.
 * ExecuteFileDialog completes the chosen paths after the service returns, so a service need not
 * deal with default extensions. Caught errors end in the installed handler or in a message box
 * that goes through the same service, so a scripted test sees them too. The globals have no lock,
 * so callers must not change them from several threads at once.
 */
#include "platform/rtl/DialogService.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {
TConsoleDialogService& ConsoleService() {
  // Built on first use, so a dialog raised while other files' globals are still being constructed
  // finds a working service.
  static TConsoleDialogService service;
  return service;
}
// Null stands for the console service; the pointer is borrowed and must outlive its installation.
TDialogService* GService = nullptr;
String GApplicationTitle;
TExceptionEvent GOnException;

// The captions of a Chinese system.
const char* TypeName(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "警告";
    case mtError: return "错误";
    case mtInformation: return "信息";
    case mtConfirmation: return "确认";
    case mtCustom: break;
  }
  // An empty caption makes WriteLine leave out the brackets.
  return "";
}

void WriteLine(const String& caption, const String& text) {
  if (caption.empty())
    std::fprintf(stderr, "%s\n", text.c_str());
  else
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

// True when Name (after its last path separator) has an extension.
bool HasExtension(const String& path) {
  // The dot must follow the last separator: in "dir.v2/readme" the dot is at 3 and the slash at 6,
  // so there is no extension. A trailing dot, as in "name.", counts as one.
  auto slash = path.find_last_of("/\\");
  auto dot = path.find_last_of('.');
  return dot != String::npos && (slash == String::npos || dot > slash);
}

// The order decides which button MessageDlgDefaultResult falls back to. A button missing here
// could be neither that fallback nor an answer the scripted service accepts.
const TMsgDlgBtn kAllButtons[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};
}  // namespace

const char* MsgDlgTypeCaption(TMsgDlgType DlgType) { return TypeName(DlgType); }

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: break;
  }
  return mrNone;
}

std::vector<int> MessageBoxResults(int Flags) {
  // The mask removes icon and default-button bits: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
  // 0x124, which leaves 4 and so Yes and No.
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxDefaultResult(int Flags) {
  auto results = MessageBoxResults(Flags);
  // The default button is stored as a zero-based index in bits 8 to 11: 0x124 gives 1, which is
  // IDNO in a Yes/No box.
  std::size_t index = static_cast<std::size_t>((Flags & MB_DEFMASK) >> 8);
  // An index past the last button falls back to the first, so MB_DEFBUTTON3 on a Yes/No box gives
  // IDYES. The list has at least one entry, so front() is valid.
  return index < results.size() ? results[index] : results.front();
}

TModalResult MessageDlgDefaultResult(TMsgDlgButtons Buttons) {
  // The set {mbAbort, mbRetry, mbIgnore} gives mrRetry here, while {mbAbort, mbIgnore} passes on
  // to the next loop and gives mrAbort.
  for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
    if (Buttons.Contains(b)) return ModalResultOf(b);
  for (TMsgDlgBtn b : kAllButtons)
    if (Buttons.Contains(b) && b != mbHelp) return ModalResultOf(b);
  // Reached for an empty set or one with Help alone.
  return mrNone;
}

TDialogService* DialogService() { return GService != nullptr ? GService : &ConsoleService(); }

TDialogService* SetDialogService(TDialogService* Service) {
  // The raw pointer is returned, so it is null when the console service was active; passing it
  // back restores exactly that state.
  TDialogService* previous = GService;
  GService = Service;
  return previous;
}

const String& ApplicationTitle() { return GApplicationTitle; }
void SetApplicationTitle(const String& Title) { GApplicationTitle = Title; }

void ShowMessage(const String& Msg) { DialogService()->ShowMessage(Msg); }

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  return DialogService()->MessageDlg(Msg, DlgType, Buttons, HelpCtx);
}

int MessageBox(const String& Text, const String& Caption, int Flags) {
  return DialogService()->MessageBox(Text, Caption, Flags);
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault) {
  // The service edits a copy, so a cancelled box returns ADefault whatever was done to the text.
  String value = ADefault;
  return DialogService()->InputQuery(ACaption, APrompt, value) ? value : ADefault;
}

bool InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  return DialogService()->InputQuery(ACaption, APrompt, Value);
}

bool ExecuteFileDialog(TFileDialogParams& Params) {
  if (!DialogService()->FileDialog(Params)) return false;
  // A service may report its choice in FileName alone; copying it into Files lets the extension
  // step below handle both cases.
  if (Params.Files.empty() && !Params.FileName.empty()) Params.Files.push_back(Params.FileName);
  if (!Params.DefaultExt.empty()) {
    // With DefaultExt "txt", "report" becomes "report.txt" and "report.csv" stays as it is.
    for (String& f : Params.Files)
      if (!f.empty() && !HasExtension(f)) f += "." + Params.DefaultExt;
  }
  // Must come after the extension step, so that FileName equals the completed first path.
  if (!Params.Files.empty()) Params.FileName = Params.Files.front();
  return true;
}

// --- console ---

void TConsoleDialogService::ShowMessage(const String& Msg) { WriteLine(ApplicationTitle(), Msg); }

TModalResult TConsoleDialogService::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                               int HelpCtx) {
  (void)HelpCtx;
  WriteLine(TypeName(DlgType), Msg);
  return MessageDlgDefaultResult(Buttons);
}

int TConsoleDialogService::MessageBox(const String& Text, const String& Caption, int Flags) {
  WriteLine(Caption, Text);
  return MessageBoxDefaultResult(Flags);
}

bool TConsoleDialogService::InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  WriteLine(ACaption, APrompt + " " + Value);
  return true;
}

bool TConsoleDialogService::FileDialog(TFileDialogParams& Params) {
  WriteLine(Params.Title, Params.Save ? "(save dialog cancelled)" : "(open dialog cancelled)");
  return false;
}

// --- scripted ---

TScriptedDialogService::TScriptedDialogService() : FPrevious(SetDialogService(this)) {}

TScriptedDialogService::~TScriptedDialogService() {
  // Restores only while this service is still the installed one, so a service installed later is
  // not removed. Scripted services must be destroyed in reverse order of creation, because each
  // keeps a plain pointer to the one before it.
  if (DialogService() == this) SetDialogService(FPrevious);
}

void TScriptedDialogService::Answer(int Result) { FAnswers.push_back({TAnswerKind::Button, Result, {}, {}}); }

void TScriptedDialogService::AnswerInput(bool Ok, const String& Value) {
  FAnswers.push_back({TAnswerKind::Input, Ok ? 1 : 0, Value, {}});
}

void TScriptedDialogService::AnswerFile(bool Ok, const std::vector<String>& Files) {
  FAnswers.push_back({TAnswerKind::File, Ok ? 1 : 0, {}, Files});
}

void TScriptedDialogService::Fail(const String& Why, const TDialogCall& Call) {
  String text = Why + ": \"" + Call.Text + "\"";
  if (!Call.Caption.empty()) text += " (caption \"" + Call.Caption + "\")";
  // Recorded before the throw, so a test still finds the failure when some catch block on the way
  // swallows the exception.
  FFailures.push_back(text);
  throw EUnexpectedDialog(text);
}

TScriptedDialogService::TAnswer TScriptedDialogService::Take(TAnswerKind Kind, const TDialogCall& Call) {
  // The call is logged before any check, so Calls() also shows a dialog that failed, with its
  // Result still 0.
  FCalls.push_back(Call);
  if (FAnswers.empty()) Fail("Unexpected dialog", Call);
  TAnswer answer = FAnswers.front();
  FAnswers.pop_front();
  // The answer has left the queue by now, so a mismatch uses it up.
  if (answer.Kind != Kind) Fail("The queued answer is for another kind of dialog", Call);
  return answer;
}

int TScriptedDialogService::TakeButton(const TDialogCall& Call, const std::vector<int>& Offered) {
  TAnswer answer = Take(TAnswerKind::Button, Call);
  if (std::find(Offered.begin(), Offered.end(), answer.Result) == Offered.end())
    Fail("The dialog has no button for the answer " + std::to_string(answer.Result), Call);
  // Take has just appended this call, so back() is its record.
  FCalls.back().Result = answer.Result;
  return answer.Result;
}

void TScriptedDialogService::ShowMessage(const String& Msg) {
  TakeButton({.Kind = TDialogCallKind::ShowMessage, .Text = Msg, .Caption = ApplicationTitle(), .Buttons = {mbOK}},
             {mrOk});
}

TModalResult TScriptedDialogService::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                                int HelpCtx) {
  std::vector<int> offered{mrCancel};  // closing the box gives Cancel
  // For Yes, No and Cancel the list becomes {2, 6, 7, 2}; the repeated Cancel does no harm to a
  // membership test. Help is skipped because its mrNone would make 0 a valid answer.
  for (TMsgDlgBtn b : kAllButtons)
    if (Buttons.Contains(b) && b != mbHelp) offered.push_back(ModalResultOf(b));
  return TakeButton({.Kind = TDialogCallKind::MessageDlg,
                     .Text = Msg,
                     .DlgType = DlgType,
                     .Buttons = Buttons,
                     .HelpCtx = HelpCtx},
                    offered);
}

int TScriptedDialogService::MessageBox(const String& Text, const String& Caption, int Flags) {
  // Cancel is accepted only if the flags offer it: IDCANCEL fails on an MB_YESNO box, whereas
  // MessageDlg takes mrCancel with any button set.
  return TakeButton({.Kind = TDialogCallKind::MessageBox, .Text = Text, .Caption = Caption, .Flags = Flags},
                    MessageBoxResults(Flags));
}

bool TScriptedDialogService::InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  TAnswer answer =
      Take(TAnswerKind::Input, {.Kind = TDialogCallKind::InputQuery, .Text = APrompt, .Caption = ACaption, .Value = Value});
  FCalls.back().Result = answer.Result;
  if (answer.Result == 0) return false;
  Value = answer.Value;
  return true;
}

bool TScriptedDialogService::FileDialog(TFileDialogParams& Params) {
  TDialogCall call;
  call.Kind = TDialogCallKind::FileDialog;
  call.Text = Params.FileName;
  call.Caption = Params.Title;
  // Copied before Params is overwritten, so the record keeps what was asked.
  call.File = Params;
  TAnswer answer = Take(TAnswerKind::File, call);
  if (answer.Result != 0 && answer.Files.empty()) Fail("A chosen file needs a path", call);
  if (answer.Files.size() > 1 && !Params.AllowMultiSelect) Fail("The dialog does not allow several files", call);
  FCalls.back().Result = answer.Result;
  if (answer.Result == 0) return false;
  Params.Files = answer.Files;
  Params.FileName = answer.Files.front();
  return true;
}

// --- exception hook ---

TExceptionEvent SetOnException(TExceptionEvent Handler) {
  TExceptionEvent previous = std::move(GOnException);
  GOnException = std::move(Handler);
  return previous;
}

const TExceptionEvent& OnException() { return GOnException; }

void ShowException(const Exception& E) {
  String msg = E.Message();
  // The unsigned cast makes bytes from 0x80 up, as in multi-byte characters, sort above '.'; as
  // signed chars they would be negative. "Disk full" gains a full stop, "Stop!" does not.
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  DialogService()->MessageBox(msg, ApplicationTitle(), MB_OK | MB_ICONSTOP);
}

void HandleException(TObject* Sender, const Exception& E) {
  // Checked before the handler is consulted, so the installed handler does not see EAbort or
  // classes derived from it.
  if (dynamic_cast<const EAbort*>(&E) != nullptr) return;
  if (GOnException) {
    // A copy, so that a handler that replaces itself does not destroy the running function.
    TExceptionEvent handler = GOnException;
    handler(Sender, E);
  } else {
    ShowException(E);
  }
}

void HandleException(TObject* Sender) {
  std::exception_ptr current = std::current_exception();
  // Outside a catch block there is no current exception, and the call does nothing.
  if (!current) return;
  try {
    // Rethrowing lets the catch clauses sort the error by type. Exception and EUnexpectedDialog
    // both derive from std::exception, so their clauses must stand before that one.
    std::rethrow_exception(current);
  } catch (const Exception& e) {
    // Anything thrown from inside this clause, such as EUnexpectedDialog from a scripted error
    // box, skips the sibling clauses and reaches the caller.
    HandleException(Sender, e);
  } catch (const EUnexpectedDialog&) {
    throw;  // a test's scripted dialogs went wrong: let the test see it
  } catch (const std::exception& e) {
    // Wrapped so that the handler receives an Exception whatever the source type was.
    HandleException(Sender, Exception(e.what()));
  } catch (...) {
    HandleException(Sender, Exception("Unknown error"));
  }
}
