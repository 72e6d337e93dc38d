#include "platform/ui/ExtCtrls.h"

#include "platform/rtl/DialogService.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TTimer, TComponent)

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  if (FId != 0) KillTimer(0, FId);
}

void TTimer::UpdateTimer() {
  if (FId != 0) KillTimer(0, FId);
  FId = 0;
  if (FEnabled && FInterval != 0 && FOnTimer) {
    FId = SetTimer(0, 0, FInterval, [this](HWND, UINT, std::uintptr_t, DWORD) {
      try {
        Timer();
      } catch (...) {
        HandleException(this);
      }
    });
  }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}
