#include "app/shell/Splash.h"

#include <filesystem>

#include "app/data/Configer.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"

TRAVEL_IMPLEMENT_CLASS(TSplashFrm, TForm)

String ProgramFolder() { return std::filesystem::path(ProgramFileName()).parent_path().string(); }

TSplashFrm::TSplashFrm(TComponent* AOwner) : TForm(AOwner), FImage(std::make_unique<TPicture>()) {
  SetName("SplashFrm");
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  // The picture fills the client area inside a one-pixel border.
  SetBounds(0, 0, 386 + 2, 271 + 2);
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
      FImage->LoadFromFile(file.string());
    } catch (const Exception&) {
      FImage->SetGraphic(nullptr);
    }
  }
}

TSplashFrm::~TSplashFrm() = default;

void TSplashFrm::ShowHint(const String& Text) {
  Label1->SetCaption(Text.empty() ? Label1->Caption() + "." : Text);
  // No message loop runs yet: the splash paints (picture and line) and the screen shows
  // it now, before the connection that may take a while starts.
  PresentScreen();
}

void TSplashFrm::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clGray);
  c->FrameRect(r);
  TRect inner = Rect(1, 1, r.Right - 1, r.Bottom - 1);
  if (TGraphic* g = FImage->Graphic()) {
    c->StretchDraw(Rect(inner.Left, inner.Top, inner.Left + g->Width(), inner.Top + g->Height()), g);
  } else {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(inner);
  }
  TForm::Paint();
}
