// The small borderless window that shows a message, an optional bar and a cancel button
// while a report prepares, prints or exports without the preview's own progress display.
// The window that was active is disabled while it shows.
//
// Its handlers are published and bound to its events by name; FormCreate runs when the
// made window's AfterConstruction fires OnCreate, so whoever makes one calls it.
#pragma once

#include "platform/ui/Forms.h"

class TLabel;
class TButton;
class TPanel;
class TProgressBar;

class TfrxProgress : public TForm {
  TRAVEL_CLASS(TfrxProgress, TForm)
public:
  explicit TfrxProgress(TComponent* AOwner = nullptr);
  ~TfrxProgress() override;

  // Clears Terminated, shows the window and lets it paint.
  void Execute(int MaxValue, const String& Msg, bool ShowCancel, bool ShowBar);
  void Tick() { SetPosition(FPosition + 1); }
  int Position() const { return FPosition; }
  // Moves the bar and lets pending window messages (the cancel button) through.
  void SetPosition(int Value);
  const String& Message() const { return FMessage; }
  void SetMessage(const String& Msg);
  bool ShowBar() const { return FShowBar; }
  // Without the bar the message sits 20 pixels lower.
  void SetShowBar(bool Value);
  bool Terminated() const { return FTerminated; }
  // True also closes the window.
  void SetTerminated(bool Value);

  TLabel* LMessage() const { return FLMessage; }
  TProgressBar* Bar() const { return FBar; }
  TButton* CancelB() const { return FCancelB; }

  // OnCreate: localizes the window, disables the active window and remembers it, and
  // sets the bar to 0 of 100.
  void FormCreate(TObject* Sender);
  // OnHide: the remembered window takes input again.
  void FormHide(TObject* Sender);
  // The cancel button: Terminated, which closes the window.
  void CancelBClick(TObject* Sender);

protected:
  void Dispatch(TMessage& Message) override;

private:
  TPanel* FPanel;
  TLabel* FLMessage;
  TProgressBar* FBar;
  TButton* FCancelB;
  TCustomForm* FActiveForm = nullptr;
  int FPosition = 0;
  String FMessage;
  bool FTerminated = false;
  bool FShowBar = false;
};
