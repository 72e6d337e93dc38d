// The base classes of every window of the program: placement near the mouse, F1 help and
// the resizable borderless frame (TaFrm), the OK/cancel/help dialog and the information
// dialog, and the child window of the main window; with the routine that opens a child
// window of a class once.
#pragma once

#include <functional>

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TPanel;
class TzrListboxNav;

// Opens the help page of a topic. The program installs the opener of its help pages; until
// one is installed, help requests go nowhere.
using THelpOpener = std::function<void(const String& Topic)>;
void SetHelpOpener(THelpOpener Opener);
const THelpOpener& HelpOpener();

// Sets the size of a form's client area, whatever its border takes.
void SetFormClientSize(TCustomForm* Form, int Width, int Height);

// A label on Parent at (X, Y), owned by Parent's owner (or Parent).
TLabel* AddLabel(TWinControl* Parent, const String& Caption, int X, int Y);
// Places an input control of the dialogs: named Name, on Parent at (X, Y), Width wide and
// 21 high, a tab stop, with the label Caption at LabelX before it whose accelerator
// focuses it.
void PlaceLabelled(TWinControl* Control, TWinControl* Parent, const String& Name, const String& Caption, int LabelX,
                   int X, int Y, int Width);

// The button that confirms a window shown modally, which Ctrl+Enter presses, as in every
// input window of the program: its default button, else the button that closes it with
// OK, else the one captioned 确定; shown and enabled. Null: none, or not shown modally.
TButton* ModalConfirmButton(const TCustomForm* Form);
// Ctrl+Enter presses Confirm, when there is one: true, and the key is taken.
bool PressOnCtrlEnter(TButton* Confirm, Word& Key, TShiftState Shift);

class TaFrm : public TForm {
  TRAVEL_CLASS(TaFrm, TForm)
public:
  explicit TaFrm(TComponent* AOwner = nullptr);

  // Opens the help topic; an empty topic is the form's own (HelpTopic).
  virtual void ShowHelp(const String& Topic);
  // Topic, or when empty the component name less its last three characters ("Frm"):
  // the designed name's when the window took a numbered name (SetDesignedName).
  String HelpTopic(const String& Topic) const;
  // Names the window after its designed form (its class without the "T"), as the form
  // designer names it. A second window of the class under the same owner is numbered
  // ("XianluEditFrm_1"); its help topic still comes from the designed name.
  void SetDesignedName(const String& DesignedName);
  // Centres the form on the mouse pointer, 20 pixels clear of the left, top and right
  // screen edges and 50 above the bottom.
  void PlaceNearCursor();

  void Dispatch(TMessage& Message) override;

  // The button Ctrl+Enter presses (ModalConfirmButton).
  virtual TButton* ConfirmButton() const { return ModalConfirmButton(this); }

protected:
  void DoShow() override;
  // F1 opens the window's help; Ctrl+Enter presses the confirm button.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Moves the focus to the next input control of the window (the previous one unless
  // Forward), as Tab does: what the program's Enter key does.
  void SelectNextField(bool Forward);

private:
  String FDesignedName;
};

// A dialog with the buttons OK, cancel and help in a band at the bottom. A derived dialog
// checks its input in CloseQuery: with the OK result and a failed check it says why and
// stays open. As in every input window of the program, Enter in a field moves to the next
// one (Shift+Enter to the one before) and Ctrl+Enter presses OK; a memo keeps Enter for
// its lines.
class TADlgFrm : public TaFrm {
  TRAVEL_CLASS(TADlgFrm, TaFrm)
public:
  explicit TADlgFrm(TComponent* AOwner = nullptr);

  TPanel* ButtonPanel() const { return FButtonPanel; }
  TButton* OkBtn1 = nullptr;
  TButton* CancelBtn1 = nullptr;
  TButton* HelpBtn1 = nullptr;

  void OkBtn1Click(TObject* Sender);
  void CancelBtn1Click(TObject* Sender);
  void HelpBtn1Click(TObject* Sender);
  // OK, while it is shown and enabled, however the dialog is shown.
  TButton* ConfirmButton() const override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  TPanel* FButtonPanel = nullptr;
};

// A dialog that only shows: a close button and a help button at the bottom.
class TAInfoDlgFrm : public TaFrm {
  TRAVEL_CLASS(TAInfoDlgFrm, TaFrm)
public:
  explicit TAInfoDlgFrm(TComponent* AOwner = nullptr);

  TPanel* ButtonPanel() const { return FButtonPanel; }
  TButton* CloseBtn1 = nullptr;
  TButton* HelpBtn1 = nullptr;

  void CloseBtn1Click(TObject* Sender);
  void HelpBtn1Click(TObject* Sender);

private:
  TPanel* FButtonPanel = nullptr;
};

// A child window of the main window: shown maximized when made, freed when closed, and
// selected in the navigation list whenever it is activated.
class TBasicFrm : public TaFrm {
  TRAVEL_CLASS(TBasicFrm, TaFrm)
public:
  explicit TBasicFrm(TComponent* AOwner = nullptr);
  ~TBasicFrm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The navigation list the window is registered in (null: none).
  TzrListboxNav* NavList() const;
  // Selects the window's row: its own when registered, else the fixed row of its class.
  void SyncNavSelection();
  // The caption of its row, when registered (editors show which record they hold).
  void SetNavCaption(const String& Caption);
  // The data changed under the window as a whole (another operator restored the database):
  // a window that shows rows reads them again. Others show nothing read before.
  virtual void ReadDataAgain() {}

protected:
  void DoClose(TCloseAction& Action) override;
  void Activate() override;

private:
  friend void RegisterInNavList(TBasicFrm* Form);
  TObjectRef FNavList;
};

// Gives a window not yet registered a row of its own in the main window's navigation list,
// and selects it.
void RegisterInNavList(TBasicFrm* Form);

// Brings to the front the last opened child window of the main window that is of
// FormClass (or a class derived from it); otherwise makes one, owned by the application.
// So a class opened this way has at most one window.
TCustomForm* ShowChildForm(TClass FormClass);
