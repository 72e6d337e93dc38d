#include "app/shell/Splash.h"

#include <filesystem>

#include "app/data/Configer.h"
#include "app/shell/BaseForms.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"

TRAVEL_IMPLEMENT_CLASS(TSplashFrm, TForm)

String ProgramFolder() { return std::filesystem::path(ProgramFileName()).parent_path().string(); }

TSplashFrm::TSplashFrm(TComponent* AOwner) : TForm(AOwner) {
  SetName("SplashFrm");
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetBorderWidth(1);
  SetFormClientSize(this, 386, 271);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetAlign(alTop);
  Image1->SetHeight(271);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetTransparent(true);
  Label1->Font()->SetColor(clSilver);
  Label1->SetBounds(12, 271 - 22, 360, 14);
  Label1->SetCaption("正在创建数据连接...");
  // A missing or broken picture leaves the splash plain, without a message.
  auto file = std::filesystem::path(ProgramFolder()) / "splash.jpg";
  if (std::filesystem::exists(file)) {
    try {
      Image1->Picture()->LoadFromFile(file.string());
    } catch (const Exception&) {
      Image1->Picture()->SetGraphic(nullptr);
    }
  }
}

void TSplashFrm::ShowHint(const String& Text) {
  Label1->SetCaption(Text.empty() ? Label1->Caption() + "." : Text);
  // No message loop runs yet: the splash paints (picture and line) and the screen shows
  // it now, before the connection that may take a while starts.
  PresentScreen();
}
