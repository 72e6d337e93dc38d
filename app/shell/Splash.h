// The start-up picture with its status line, shown while the program connects.
#pragma once

#include "platform/ui/Forms.h"

class TLabel;
class TImage;

// The folder of the program file (its pictures, documents and settings lie there).
String ProgramFolder();

class TSplashFrm : public TForm {
  TRAVEL_CLASS(TSplashFrm, TForm)
public:
  explicit TSplashFrm(TComponent* AOwner = nullptr);

  // Puts Text into the status line (an empty Text adds "." instead), paints the splash
  // and shows the screen at once: no message loop runs while the program connects.
  void ShowHint(const String& Text);

  // "splash.jpg" of the program folder, at the top inside the one-pixel border; empty
  // when the file is missing or unreadable.
  TImage* Image1 = nullptr;
  TLabel* Label1 = nullptr;
};
