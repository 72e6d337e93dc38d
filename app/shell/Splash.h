// The start-up picture with its status line, shown while the program connects.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TLabel;
class TPicture;

// The folder of the program file (its pictures, documents and settings lie there).
String ProgramFolder();

class TSplashFrm : public TForm {
  TRAVEL_CLASS(TSplashFrm, TForm)
public:
  explicit TSplashFrm(TComponent* AOwner = nullptr);
  ~TSplashFrm() override;

  // Puts Text into the status line (an empty Text adds "." instead), paints the splash
  // and shows the screen at once: no message loop runs while the program connects.
  void ShowHint(const String& Text);

  TLabel* Label1 = nullptr;
  // "splash.jpg" of the program folder; empty when the file is missing or unreadable.
  TPicture* Image1() const { return FImage.get(); }

protected:
  void Paint() override;

private:
  std::unique_ptr<TPicture> FImage;
};
