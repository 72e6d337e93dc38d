// Forms for the window-system tests: borderless unless asked, placed where the test says.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

inline std::unique_ptr<TForm> MakeTestForm(TRect R, TFormBorderStyle Border = bsNone) {
  auto f = std::make_unique<TForm>(nullptr);
  f->SetBorderStyle(Border);
  f->SetPosition(poDesigned);
  f->SetBoundsRect(R);
  return f;
}
