// A small program that runs the window system the way the office program does: an MDI main
// form with one child holding a few standard controls, and (with --dialog) a modal dialog.
// The backend comes from TRAVEL_UI_BACKEND (headless or sdl; without it SDL when a display
// exists). Once the loop has settled, the program clicks and types through the window
// system's input queue like a user, prints what the controls hold afterwards, saves the
// screen (--screenshot FILE) and quits by itself.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Headless.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/StdCtrls.h"

#include "tests/platform/ui/demo/DemoKit.h"

namespace {

using namespace demo;

TPoint CenterOf(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }

// The screen pixel at P as RRGGBB.
String PixelAt(TPoint P) {
  COLORREF c = PixelToRGB(ScreenSurface()->ScanLine(P.Y)[P.X]);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

int Run(int argc, char** argv) {
  String screenshot;
  bool dialog = false;
  for (int i = 1; i < argc; ++i) {
    String a = argv[i];
    if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else if (a == "--dialog") dialog = true;
    else throw EInvalidOperation("Usage: ui-demo [--dialog] [--screenshot FILE]");
  }
  InstallBackend(MakeBackend("Travel office - demo", {800, 600}));

  auto* main = Application->CreateForm<TForm>();
  main->SetCaption("Travel office");
  main->SetBoundsRect(Bounds(20, 20, 760, 560));
  main->SetFormStyle(fsMDIForm);
  auto* bar = Make<TPanel>(main, Bounds(0, 0, 100, 34), "Bookings");
  bar->SetAlign(alTop);
  main->Show();

  auto* child = new TForm(main);
  child->SetCaption("New booking");
  child->SetBoundsRect(Bounds(10, 10, 430, 290));
  child->SetFormStyle(fsMDIChild);
  auto* group = Make<TGroupBox>(child, Bounds(10, 10, 390, 150), "Traveller");
  Make<TLabel>(group, Bounds(12, 26, 80, 18), "Destination:");
  auto* edit = Make<TEdit>(group, Bounds(100, 22, 260, 22));
  auto* insured = Make<TCheckBox>(group, Bounds(12, 58, 200, 20), "Travel insurance");
  auto* rail = Make<TRadioButton>(group, Bounds(12, 84, 120, 20), "Rail");
  auto* air = Make<TRadioButton>(group, Bounds(140, 84, 120, 20), "Air");
  rail->SetChecked(true);
  auto* book = Make<TButton>(child, Bounds(10, 166, 90, 26), "&Book");
  Make<TBevel>(child, Bounds(10, 202, 390, 2));
  int booked = 0;
  book->OnClick = [&](TObject*) { ++booked; };

  String dialogResult = "none";
  String facePixel, captionPixel, editPixel;
  // The script, one step each time the loop has nothing left to do.
  std::deque<std::function<void()>> steps;
  auto sample = [&] {
    facePixel = PixelAt(book->ClientToScreen({4, 4}));
    editPixel = PixelAt(edit->ClientToScreen({edit->Width() - 6, edit->Height() / 2}));
    TRect active;  // the caption of the window that has the user's attention
    GetWindowRect(GetActiveWindow(), active);
    captionPixel = PixelAt({active.Right - 60, active.Top + 12});
    if (!screenshot.empty()) ScreenSurface()->SaveToPNG(screenshot);
  };
  steps.push_back([&] {
    Click(CenterOf(book));
    Click(CenterOf(insured));
    Click(CenterOf(air));
    Click(CenterOf(edit));
    Type("rome");
  });
  if (dialog) {
    steps.push_back([&] {
      TForm dlg(nullptr);
      dlg.SetCaption("Confirm booking");
      dlg.SetBorderStyle(bsDialog);
      dlg.SetBoundsRect(Bounds(300, 220, 300, 150));
      Make<TLabel>(&dlg, Bounds(12, 14, 260, 18), "Traveller's name:");
      auto* name = Make<TEdit>(&dlg, Bounds(12, 36, 268, 22));
      auto* ok = Make<TButton>(&dlg, Bounds(110, 78, 80, 26), "OK");
      ok->SetModalResult(mrOk);
      auto* cancel = Make<TButton>(&dlg, Bounds(200, 78, 80, 26), "Cancel");
      cancel->SetModalResult(mrCancel);
      dlg.SetActiveControl(name);
      // Inside the dialog's own loop: type a name, look at the screen, press OK.
      steps.push_front([&] { Click(CenterOf(ok)); });
      steps.push_front(sample);
      steps.push_front([&] { Type("ann lee"); });
      int r = dlg.ShowModal();
      dialogResult = String(r == mrOk ? "ok" : "cancel") + ":" + name->Text();
    });
  } else {
    steps.push_back(sample);
  }
  steps.push_back([&] { Application->Terminate(); });
  RunSteps(steps);

  std::printf("booked=%d insured=%d air=%d destination=%s dialog=%s\n", booked, insured->Checked() ? 1 : 0,
              air->Checked() ? 1 : 0, edit->Text().c_str(), dialogResult.c_str());
  std::printf("button-face=%s edit-inside=%s caption=%s\n", facePixel.c_str(), editPixel.c_str(),
              captionPixel.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return demo::Main("ui-demo", argc, argv, Run); }
