// Message boxes, input boxes and file dialogs go through one service, so that code of any
// layer (the data layer too) can ask the user without knowing windows, and tests can
// script the answers.
//
// The installed service is global. Without one, a console service writes every message to
// standard error and answers the default button. platform/ui installs the windowed one;
// tests create a TScriptedDialogService, which installs itself for its lifetime, records
// every call and answers from a queue the test fills.
//
// The application-wide exception hook lives here too: HandleException passes an error to
// the shell's OnException handler or, without one, shows its message in an error box.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"

class TObject;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn, 16>;

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

// The modal result a button gives (mbHelp gives none).
TModalResult ModalResultOf(TMsgDlgBtn Button);
// The caption of a message dialog of this type ("警告", "错误", "信息",
// "确认", as on a Chinese system; empty for mtCustom).
const char* MsgDlgTypeCaption(TMsgDlgType DlgType);

// Flags of the message box with caption (button set, icon, default button).
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_TYPEMASK = 0xF;
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONERROR = MB_ICONHAND;
constexpr int MB_ICONSTOP = MB_ICONHAND;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONASTERISK = 0x40;
constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr int MB_ICONMASK = 0xF0;
constexpr int MB_DEFBUTTON1 = 0x0;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_DEFMASK = 0xF00;
constexpr int MB_APPLMODAL = 0x0;
constexpr int MB_SYSTEMMODAL = 0x1000;
constexpr int MB_TASKMODAL = 0x2000;
constexpr int MB_SETFOREGROUND = 0x10000;
constexpr int MB_TOPMOST = 0x40000;

// Results of the message box with caption; the same numbers as the modal results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The results a message box with these flags offers, in button order, and the one its
// default button gives.
std::vector<int> MessageBoxResults(int Flags);
int MessageBoxDefaultResult(int Flags);
// The result of the default button of a message dialog: OK, else Yes, else Retry (as the
// original chose it), else the first button offered.
TModalResult MessageDlgDefaultResult(TMsgDlgButtons Buttons);

// What an open or save dialog is asked for and what it answers.
struct TFileDialogParams {
  bool Save = false;  // a save dialog, else an open dialog
  String Title;
  // "描述|*.ext;*.ext2|描述|*.*": pairs of a description and a pattern list.
  String Filter;
  int FilterIndex = 1;  // 1-based, as the original counts
  String DefaultExt;    // without the dot; added to a chosen name without extension
  String InitialDir;
  String FileName;      // in: the proposed name; out: the chosen path
  std::vector<String> Files;  // out: every chosen path (several with AllowMultiSelect)
  bool OverwritePrompt = false;
  bool FileMustExist = false;
  bool PathMustExist = false;  // the chosen file's folder must exist
  bool AllowMultiSelect = false;
};

class TDialogService {
public:
  virtual ~TDialogService() = default;
  // An information box with OK, captioned with the application title.
  virtual void ShowMessage(const String& Msg) = 0;
  // A box captioned and iconed by its type, with the given buttons; returns the modal
  // result of the button pressed (mrCancel when closed otherwise).
  virtual TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                  int HelpCtx) = 0;
  // A box with the given caption and MB_ flags; returns an ID value.
  virtual int MessageBox(const String& Text, const String& Caption, int Flags) = 0;
  // An input box; true on OK, with the edited text in Value (unchanged on Cancel).
  virtual bool InputQuery(const String& ACaption, const String& APrompt, String& Value) = 0;
  // An open or save dialog; true when the user chose, with the choice in Params.FileName
  // and Params.Files.
  virtual bool FileDialog(TFileDialogParams& Params) = 0;
};

// The installed service (never null: the console service when none is installed).
TDialogService* DialogService();
// Installs a service (null restores the console one); returns the one installed before.
// The service is not owned.
TDialogService* SetDialogService(TDialogService* Service);

// The caption of ShowMessage and of the exception box; the shell sets it.
const String& ApplicationTitle();
void SetApplicationTitle(const String& Title);

void ShowMessage(const String& Msg);
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// The message box with caption and flags (Application.MessageBox of the original).
int MessageBox(const String& Text, const String& Caption, int Flags = MB_OK);
// The entered text, or ADefault when cancelled.
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);
// Runs an open or save dialog; a chosen name without an extension gets DefaultExt.
bool ExecuteFileDialog(TFileDialogParams& Params);

// Writes to standard error and answers the default button; input boxes answer OK with the
// text unchanged, file dialogs answer Cancel.
class TConsoleDialogService : public TDialogService {
public:
  void ShowMessage(const String& Msg) override;
  TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override;
  int MessageBox(const String& Text, const String& Caption, int Flags) override;
  bool InputQuery(const String& ACaption, const String& APrompt, String& Value) override;
  bool FileDialog(TFileDialogParams& Params) override;
};

// Raised by the scripted service when a dialog comes that the test did not expect, or
// the answer does not fit it. Not an Exception, so the code under test cannot swallow it
// in its own error handling.
class EUnexpectedDialog : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

enum class TDialogCallKind { ShowMessage, MessageDlg, MessageBox, InputQuery, FileDialog };

// One dialog as the scripted service saw it.
struct TDialogCall {
  TDialogCallKind Kind = TDialogCallKind::ShowMessage;
  String Text{};     // message, or the prompt of an input box
  String Caption{};  // MessageBox, InputQuery, file dialog title
  TMsgDlgType DlgType = mtCustom;
  TMsgDlgButtons Buttons{};
  int Flags = 0;  // MessageBox
  int HelpCtx = 0;
  String Value{};    // input box: the text it started with
  TFileDialogParams File{};  // file dialog: what it was asked for
  int Result = 0;  // the answer given (modal result, ID value, or 1/0 for OK/Cancel)
};

// Records every call and answers from a queue. Installs itself on construction and puts
// the previous service back on destruction. A call with no queued answer, or whose queued
// answer is of another kind or not one of the offered buttons, raises EUnexpectedDialog
// and is recorded in Failures().
class TScriptedDialogService : public TDialogService {
public:
  TScriptedDialogService();
  ~TScriptedDialogService() override;
  TScriptedDialogService(const TScriptedDialogService&) = delete;
  TScriptedDialogService& operator=(const TScriptedDialogService&) = delete;

  // Answers the next ShowMessage (mrOk), MessageDlg (a modal result) or MessageBox (an ID).
  void Answer(int Result);
  // Answers the next input box: OK with this text, or Cancel.
  void AnswerInput(bool Ok, const String& Value = String());
  // Answers the next file dialog: the path chosen (several for a multiple choice), or
  // Cancel with none.
  void AnswerFile(bool Ok, const std::vector<String>& Files = {});

  const std::vector<TDialogCall>& Calls() const { return FCalls; }
  const std::vector<String>& Failures() const { return FFailures; }
  // Answers queued but never asked for.
  std::size_t Pending() const { return FAnswers.size(); }

  void ShowMessage(const String& Msg) override;
  TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override;
  int MessageBox(const String& Text, const String& Caption, int Flags) override;
  bool InputQuery(const String& ACaption, const String& APrompt, String& Value) override;
  bool FileDialog(TFileDialogParams& Params) override;

private:
  enum class TAnswerKind { Button, Input, File };
  struct TAnswer {
    TAnswerKind Kind;
    int Result;
    String Value;
    std::vector<String> Files;
  };
  TAnswer Take(TAnswerKind Kind, const TDialogCall& Call);
  // Takes a button answer that must be one of Offered.
  int TakeButton(const TDialogCall& Call, const std::vector<int>& Offered);
  [[noreturn]] void Fail(const String& Why, const TDialogCall& Call);

  TDialogService* FPrevious;
  std::deque<TAnswer> FAnswers;
  std::vector<TDialogCall> FCalls;
  std::vector<String> FFailures;
};

// The application-wide exception hook.
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
// Installs the shell's handler (an empty function removes it); returns the previous one.
TExceptionEvent SetOnException(TExceptionEvent Handler);
const TExceptionEvent& OnException();
// Passes E to the handler; without one shows it (ShowException). EAbort is silent.
void HandleException(TObject* Sender, const Exception& E);
// The same for the exception being handled: call it inside a catch block. Other
// std::exceptions are shown by their what(); anything else as "Unknown error".
void HandleException(TObject* Sender);
// An error box with the message and the application title as caption. As in the
// original, a full stop is added when the last character sorts above '.' (a letter, a
// digit, a Chinese character), not after punctuation, spaces or tabs.
void ShowException(const Exception& E);
