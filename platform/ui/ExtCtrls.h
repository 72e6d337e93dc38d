// TTimer: OnTimer every Interval milliseconds of the clock service while Enabled.
#pragma once

#include "platform/rtl/Component.h"

class TTimer : public TComponent {
  TRAVEL_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* AOwner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

protected:
  virtual void Timer();

private:
  void UpdateTimer();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::uintptr_t FId = 0;
};
